/*
 * Keeps a camera on its object and lends the world a pointer to it from creation until
 * destruction.
 */
#include "platform/render/CameraComponent.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

CameraComponent::CameraComponent(float orthographicSize) {
    camera_.orthographicSize = orthographicSize;
}

CameraComponent::CameraComponent(Vec2 viewportPx, float orthographicSize) : viewportGiven_(true) {
    camera_.viewportSize = viewportPx;
    camera_.orthographicSize = orthographicSize;
}

void CameraComponent::Follow() {
    camera_.position = gameObject().position().xy();
}

void CameraComponent::OnCreated() {
    if (!viewportGiven_) {
        camera_.viewportSize = world().screenSize();
    }
    Follow();
    world().SetMainCamera(&camera_);
}

void CameraComponent::OnFrame() {
    Follow();
}

void CameraComponent::OnDestroyed() {
    // Another camera may have become the main one since, and clearing without this test would
    // unset that one too.
    if (world().mainCamera() == &camera_) {
        world().SetMainCamera(nullptr);
    }
}

}  // namespace fg
