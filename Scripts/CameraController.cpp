/*
 * Sets a fixed view size once on narrow screens and switches an animator flag to pan between two
 * views; without an animator the pans do nothing.
 */
#include "Scripts/CameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace fg {

namespace {

constexpr float kNarrowAspect = 1.5f;
constexpr float kNarrowOrthographicSize = 7;

}  // namespace

void CameraController::OnCreated() {
    Camera* camera = world().mainCamera();
    // A 4:3 screen (1.33) gets size 7; 16:9 (1.78) keeps the camera's own size.
    if (camera && camera->Aspect() < kNarrowAspect) {
        camera->orthographicSize = kNarrowOrthographicSize;
    }
}

void CameraController::OnFirstActive() {
    animator = gameObject().GetComponent<FrameAnimator>();
}

void CameraController::PanBehindWall() {
    if (animator) {
        animator->SetBool("betweenWaves", true);
    }
}

void CameraController::PanToGame() {
    if (animator) {
        animator->SetBool("betweenWaves", false);
    }
}

}  // namespace fg
