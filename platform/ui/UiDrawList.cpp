/*
 * Fits a ratio into a box by shrinking one side and centring the result.
 */
#include "platform/ui/UiDrawList.h"

namespace fg {

Rect FitAspect(Rect box, float aspect) {
    // Written as a negation so that a NaN aspect also returns the box.
    if (!(aspect > 0) || box.w <= 0 || box.h <= 0) {
        return box;
    }
    if (box.w > box.h * aspect) {
        float w = box.h * aspect;
        return {box.x + (box.w - w) * 0.5f, box.y, w, box.h};
    }
    float h = box.w / aspect;
    return {box.x, box.y + (box.h - h) * 0.5f, box.w, h};
}

}  // namespace fg
