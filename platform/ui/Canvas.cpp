/*
 * Works out the screen, safe area and scale that a canvas lays out with. A main camera takes
 * precedence over the values from SetScreen, and it is looked up on every query, so a changed
 * viewport shows at once.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace fg {
namespace {

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w);
    float y1 = std::min(a.y + a.h, b.y + b.h);
    // Rects that lie apart get a zero size here instead of a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void Canvas::SetScreen(Vec2 sizePx) {
    screenSize_ = sizePx;
    safeArea_.reset();
}

void Canvas::SetScreen(Vec2 sizePx, Rect safeAreaPx) {
    screenSize_ = sizePx;
    safeArea_ = safeAreaPx;
}

Vec2 Canvas::screenSize() const {
    if (const Camera* camera = world().mainCamera()) {
        return camera->viewportSize;
    }
    return screenSize_;
}

Rect Canvas::safeArea() const {
    if (const Camera* camera = world().mainCamera()) {
        return Intersect(camera->SafeArea(), screenRect());
    }
    return safeArea_ ? Intersect(*safeArea_, screenRect()) : screenRect();
}

float Canvas::scaleFactor() const {
    Vec2 screen = screenSize();
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0) {
        return 1;
    }
    if (screenMatch == ScreenMatch::Expand) {
        // A 2400x1080 screen against 1920x1080 gives min(1.25, 1) = 1, so the height matches and
        // the width has room to spare.
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    }
    // At twice the reference width and the same height the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
}

}  // namespace fg
