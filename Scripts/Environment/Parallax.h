#pragma once

#include "platform/core/Component.h"

namespace fg {

// Keeps a scenery layer a share of the camera's move behind it: far layers move almost with the
// camera, near ones barely, which gives the pans between the views their depth.
class Parallax : public Component {
  public:
    GameObject* cameraObject = nullptr;
    float share = 0;  // 1 follows the camera, 0 stays in the world

  protected:
    void OnFirstActive() override;
    void OnFrame() override;

  private:
    float startX_ = 0;
    float cameraStartX_ = 0;
};

}  // namespace fg
