#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace fg::ui {

// Anchor points of a parent rect, in the interface's y-down convention.
inline constexpr Vec2 kTopLeft{0, 0};
inline constexpr Vec2 kTop{0.5f, 0};
inline constexpr Vec2 kTopRight{1, 0};
inline constexpr Vec2 kLeft{0, 0.5f};
inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 1};
inline constexpr Vec2 kBottom{0.5f, 1};
inline constexpr Vec2 kBottomRight{1, 1};

// A new interface object of `size` reference units whose matching corner or edge sits at
// `offset` from the parent's `anchor` point (an object anchored top-right grows left and down).
inline GameObject& Place(World& world, GameObject& parent, std::string name, Vec2 anchor,
                         Vec2 offset, Vec2 size) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    RectTransform& rect = UiRectOf(object);
    rect.Place(anchor, offset, size);
    return object;
}

// A new interface object filling its parent less the insets.
inline GameObject& Fill(World& world, GameObject& parent, std::string name, float left = 0,
                        float top = 0, float right = 0, float bottom = 0) {
    GameObject& object = world.CreateObject(std::move(name), &parent);
    UiRectOf(object).Stretch(left, top, right, bottom);
    return object;
}

template <class T>
T& PlaceWidget(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 offset,
               Vec2 size) {
    return Place(world, parent, std::move(name), anchor, offset, size).AddComponent<T>();
}

template <class T>
T& FillWidget(World& world, GameObject& parent, std::string name, float left = 0, float top = 0,
              float right = 0, float bottom = 0) {
    return Fill(world, parent, std::move(name), left, top, right, bottom).AddComponent<T>();
}

}  // namespace fg::ui
