/*
 * Picks the orthographic size once, from the screen's aspect at creation, and leaves both pans to
 * one animator flag that the two pan methods set and clear.
 */
#include "Scripts/CameraController.h"

#include "Scripts/GameConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace fg {

void CameraController::OnCreated() {
    Camera* camera = world().mainCamera();
    if (camera && camera->Aspect() < GameConfig::kNarrowAspect) {
        camera->orthographicSize = GameConfig::kNarrowOrthographicSize;
    }
}

void CameraController::OnFirstActive() {
    animator = gameObject().GetComponent<FrameAnimator>();
}

void CameraController::PanBehindWall() {
    // Without an animator on this object both pans do nothing.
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
