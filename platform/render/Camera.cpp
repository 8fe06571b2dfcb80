/*
 * Maps points between y-up world units and y-down pixels with one scale, the viewport height over
 * twice the orthographic size; the width only shifts the centre. Both the height and the
 * orthographic size must be non-zero, as each is a divisor here.
 */
#include "platform/render/Camera.h"

namespace fg {

// Both directions compute in double so a round trip loses no more than the final float rounding.
Vec2 Camera::WorldToScreen(Vec2 world) const {
    // With a height of 1080 and size 5 this is 108, so a point one unit above the camera lands at
    // y = 540 - 108 = 432.
    double ppu = double(viewportSize.y) / (2.0 * double(orthographicSize));
    double sx = (double(world.x) - double(position.x)) * ppu + double(viewportSize.x) * 0.5;
    double sy = double(viewportSize.y) * 0.5 - (double(world.y) - double(position.y)) * ppu;
    return {float(sx), float(sy)};
}

Vec2 Camera::ScreenToWorld(Vec2 px) const {
    double unitsPerPixel = 2.0 * double(orthographicSize) / double(viewportSize.y);
    double wx = (double(px.x) - double(viewportSize.x) * 0.5) * unitsPerPixel + double(position.x);
    double wy = (double(viewportSize.y) * 0.5 - double(px.y)) * unitsPerPixel + double(position.y);
    return {float(wx), float(wy)};
}

Affine2 Camera::WorldToScreenMatrix() const {
    float ppu = PixelsPerUnit();
    return {ppu,
            0,
            0,
            -ppu,
            viewportSize.x * 0.5f - ppu * position.x,
            viewportSize.y * 0.5f + ppu * position.y};
}

Rect Camera::SafeArea() const {
    return safeArea_.value_or(Rect{0, 0, viewportSize.x, viewportSize.y});
}

}  // namespace fg
