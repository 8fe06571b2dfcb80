#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace fg {
namespace {

// A rect in some local space, the map from that space to screen pixels, and the pixels per
// reference unit before that map.
struct Frame {
    Rect local;
    Affine2 toScreen;
    float unit = 1;
    Canvas* canvas = nullptr;
};

Frame OwnFrame(const RectTransform& rt);

// The frame that the children of `object` lay out in.
Frame ContentFrame(const GameObject* object) {
    if (object == nullptr) {
        return {};
    }
    if (auto* canvas = object->GetComponent<Canvas>()) {
        return {canvas->contentRect(), {}, canvas->scaleFactor(), canvas};
    }
    if (auto* rt = object->GetComponent<RectTransform>()) {
        return OwnFrame(*rt);
    }
    return ContentFrame(object->parent());
}

Frame OwnFrame(const RectTransform& rt) {
    const GameObject& object = rt.gameObject();
    if (auto* canvas = object.GetComponent<Canvas>()) {
        return {canvas->screenRect(), {}, canvas->scaleFactor(), canvas};
    }
    Frame parent = ContentFrame(object.parent());
    Rect local = rt.RectIn(parent.local, parent.unit);
    Vec2 pivot{local.x + local.w * rt.pivot.x, local.y + local.h * rt.pivot.y};
    Vec3 scale = object.localScale();
    Affine2 aboutPivot = Affine2::Translation(pivot) * Affine2::Scale({scale.x, scale.y}) *
                         Affine2::Translation(-pivot);
    return {local, parent.toScreen * aboutPivot, parent.unit, parent.canvas};
}

}  // namespace

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(top + bottom)};
    anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::RectIn(Rect parent, float pixelsPerUnit) const {
    float x0 = parent.x + parent.w * anchorMin.x;
    float x1 = parent.x + parent.w * anchorMax.x;
    float y0 = parent.y + parent.h * anchorMin.y;
    float y1 = parent.y + parent.h * anchorMax.y;
    // Insets larger than the parent collapse the rect onto its pivot rather than turn it inside
    // out.
    float w = std::max(0.0f, x1 - x0 + sizeDelta.x * pixelsPerUnit);
    float h = std::max(0.0f, y1 - y0 + sizeDelta.y * pixelsPerUnit);
    float pivotX = x0 + (x1 - x0) * pivot.x + anchoredPosition.x * pixelsPerUnit;
    float pivotY = y0 + (y1 - y0) * pivot.y + anchoredPosition.y * pixelsPerUnit;
    return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

Rect RectTransform::ScreenRect() const {
    Frame frame = OwnFrame(*this);
    // A mirroring scale swaps the corners; the screen rect is their bounding box.
    Vec2 a = frame.toScreen.Apply(frame.local.Position());
    Vec2 b = frame.toScreen.Apply(frame.local.Position() + frame.local.Size());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vec2 RectTransform::PixelScale() const {
    Frame frame = OwnFrame(*this);
    return {frame.unit * std::abs(frame.toScreen.a), frame.unit * std::abs(frame.toScreen.d)};
}

Canvas* RectTransform::canvas() const {
    return OwnFrame(*this).canvas;
}

RectTransform& UiRectOf(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

}  // namespace fg
