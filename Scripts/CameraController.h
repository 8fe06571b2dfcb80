#pragma once

#include "platform/core/Component.h"
#include "platform/render/FrameAnimator.h"

namespace fg {

// Fits the view to narrow screens once, and pans the camera between the game view and the view
// behind the wall, which its animator holds as the poses of the parameter "betweenWaves".
class CameraController : public Component {
  public:
    FrameAnimator* animator = nullptr;

    void PanBehindWall();
    void PanToGame();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
};

}  // namespace fg
