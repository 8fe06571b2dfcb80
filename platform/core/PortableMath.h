#pragma once

#include <cmath>

// Elementary functions that give the same bits on every platform. The C library's sinf,
// atan2f and powf are not the same code everywhere (glibc picks other code on CPUs with FMA,
// musl and phone libraries differ in the last bit), and one last-bit difference in the
// simulation changes a whole run. These use only IEEE double additions, multiplications and
// divisions (built with -ffp-contract=off) and exactly rounded library calls (nearbyint,
// fmod, fabs), then round once to float; their results are within one float ulp of the true
// value. Box2D uses them too (its b2_math.h is patched to call them), so drawing code is the
// only place the system's functions remain.
//
// Polynomial coefficients are FreeBSD msun's (k_sinf.c, k_cosf.c, s_atan.c):
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved. Developed at SunPro, a Sun
// Microsystems, Inc. business. Permission to use, copy, modify, and distribute this software
// is freely granted, provided that this notice is preserved.

namespace fg::portable {

namespace detail {

// sin(x) for |x| <= pi/4, error below 2^-37 relative.
inline double SinKernel(double x) {
    constexpr double S1 = -0x15555554cbac77.0p-55;
    constexpr double S2 = 0x111110896efbb2.0p-59;
    constexpr double S3 = -0x1a00f9e2cae774.0p-65;
    constexpr double S4 = 0x16cd878c3b46a7.0p-71;
    const double z = x * x;
    const double w = z * z;
    const double r = S3 + z * S4;
    const double s = z * x;
    return (x + s * (S1 + z * S2)) + s * w * r;
}

// cos(x) for |x| <= pi/4, error below 2^-34.
inline double CosKernel(double x) {
    constexpr double C0 = -0x1ffffffd0c5e81.0p-54;
    constexpr double C1 = 0x155553e1053a42.0p-57;
    constexpr double C2 = -0x16c087e80f1e27.0p-62;
    constexpr double C3 = 0x199342e0ee5069.0p-68;
    const double z = x * x;
    const double w = z * z;
    const double r = C2 + z * C3;
    return ((1.0 + z * C0) + w * C1) + (w * z) * r;
}

struct Reduced {
    double r;      // x - quadrant * pi/2, |r| <= pi/4 (and a little)
    int quadrant;  // 0 to 3
};

// Angles past 2^28 radians mean nothing in a game; they are first folded by an exact fmod, so
// they stay deterministic without a long reduction.
inline Reduced ReduceQuarterTurns(float angle) {
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPiOver2Hi = 1.57079631090164184570e+00;  // the first 33 bits
    constexpr double kPiOver2Lo = 1.58932547735281966916e-08;  // pi/2 - kPiOver2Hi
    double x = angle;
    if (std::fabs(x) >= 0x1p28) {
        x = std::fmod(x, 4 * kPiOver2Hi);
    }
    const double n = std::nearbyint(x * kTwoOverPi);
    const int quadrant = static_cast<int>(static_cast<long>(n) & 3);
    return {(x - n * kPiOver2Hi) - n * kPiOver2Lo, quadrant};
}

// atan(x) for x >= 0.
inline double AtanNonNegative(double x) {
    constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                  9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                  1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double aT[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    int id = -1;
    if (x >= 39.0 / 16) {
        id = 3;
        x = -1.0 / x;
    } else if (x >= 19.0 / 16) {
        id = 2;
        x = (x - 1.5) / (1.0 + 1.5 * x);
    } else if (x >= 11.0 / 16) {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
    } else if (x >= 7.0 / 16) {
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
    }
    const double z = x * x;
    const double w = z * z;
    const double s1 =
        z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0) {
        return x - x * (s1 + s2);
    }
    return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

inline constexpr double kPi = 3.14159265358979311600e+00;

}  // namespace detail

inline float Sin(float angle) {
    if (!std::isfinite(angle)) {
        return angle - angle;  // NaN
    }
    if (std::fabs(angle) < 0x1p-12f) {
        return angle;  // sin x = x within half an ulp; keeps the sign of zero
    }
    const detail::Reduced a = detail::ReduceQuarterTurns(angle);
    switch (a.quadrant) {
        case 0:
            return static_cast<float>(detail::SinKernel(a.r));
        case 1:
            return static_cast<float>(detail::CosKernel(a.r));
        case 2:
            return static_cast<float>(-detail::SinKernel(a.r));
        default:
            return static_cast<float>(-detail::CosKernel(a.r));
    }
}

inline float Cos(float angle) {
    if (!std::isfinite(angle)) {
        return angle - angle;
    }
    if (std::fabs(angle) < 0x1p-12f) {
        return 1;
    }
    const detail::Reduced a = detail::ReduceQuarterTurns(angle);
    switch (a.quadrant) {
        case 0:
            return static_cast<float>(detail::CosKernel(a.r));
        case 1:
            return static_cast<float>(-detail::SinKernel(a.r));
        case 2:
            return static_cast<float>(-detail::CosKernel(a.r));
        default:
            return static_cast<float>(detail::SinKernel(a.r));
    }
}

// The angle of (x, y) in radians, -pi to pi, with the C library's rules for zeros and
// infinities.
inline float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double a;
    if (ay == 0) {
        a = std::signbit(x) ? detail::kPi : 0;
    } else if (std::isinf(ax)) {
        a = std::isinf(ay) ? (std::signbit(x) ? 3 * detail::kPi / 4 : detail::kPi / 4)
                           : (std::signbit(x) ? detail::kPi : 0);
    } else if (ax == 0 || std::isinf(ay)) {
        a = detail::kPi / 2;
    } else {
        a = detail::AtanNonNegative(ay / ax);
        if (std::signbit(x)) {
            a = detail::kPi - a;
        }
    }
    return std::copysign(static_cast<float>(a), y);
}

// base to a whole power, by squaring in double and rounding once.
inline float Pow(float base, int exponent) {
    double result = 1;
    double square = base;
    for (long e = exponent < 0 ? -static_cast<long>(exponent) : exponent; e > 0; e >>= 1) {
        if (e & 1) {
            result *= square;
        }
        square *= square;
    }
    return static_cast<float>(exponent < 0 ? 1 / result : result);
}

}  // namespace fg::portable
