/*
 * Plain value types for vectors, colours and 2D affine maps, with two scalar helpers. Affine2
 * composes translation, rotation and scale by matrix product, and takes sine and cosine from the
 * portable functions so that rotations come out in the same bits on every platform. Vec2 widens to
 * Vec3 implicitly, and xy() drops z again.
 */
#pragma once

#include <cmath>

#include "platform/core/PortableMath.h"

namespace fg {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Zero stays zero: callers test the length before steering along a direction.
    Vec2 Normalized() const {
        float len = Length();
        // (3, 4) has length 5 and gives (0.6, 0.8). A length of 1e-5 or less also gives zero,
        // which avoids dividing by a tiny number.
        return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
    }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vec2 can be passed where a Vec3 is expected; z is then 0 and replaces any
    // depth the target had.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-5f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
};

// Colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA written as text "#rrggbb" / "#rrggbbaa" is parsed by ui code.
    static constexpr Color Rgb(unsigned rgb, float alpha = 1) {
        // Rgb(0xFF8000) gives r = 1, g = 128/255 (about 0.502) and b = 0. Bits above the low 24
        // are masked away; alpha comes from its own parameter.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
                alpha};
    }
};

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 RotationDegrees(float deg) {
        float r = deg * 3.14159265358979f / 180.0f;
        float cs = portable::Cos(r), sn = portable::Sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // TRS: scale first, then rotate, then translate.
    static Affine2 Trs(Vec2 t, float deg, Vec2 s) {
        // With t = (10, 0), 90 degrees and s = (2, 2), the point (1, 0) scales to (2, 0), turns to
        // about (0, 2) and lands near (10, 2).
        return Translation(t) * RotationDegrees(deg) * Scale(s);
    }

    // The right operand acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)) up to rounding.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // A map that flattens the plane, such as a scale of 0 on one axis, has no inverse; the
    // identity comes back instead, so the result is finite but does not undo the map.
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) {
            return {};
        }
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

// t is not clamped: Lerp(0, 10, 1.5) is 15.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace fg
