#pragma once

#include "platform/core/Component.h"
#include "platform/render/Camera.h"

namespace fg {

// The scene's view: a Camera that follows its object's position. It makes itself the world's
// main camera as soon as it is created, so sibling components can read the aspect ratio in
// their own created step; it steps down when destroyed.
class CameraComponent : public Component {
  public:
    CameraComponent() = default;
    // Without `viewportPx` the camera takes the world's screen size when it is created; the draw
    // list keeps it fitted to the real output afterwards.
    explicit CameraComponent(float orthographicSize);
    CameraComponent(Vec2 viewportPx, float orthographicSize);

    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    // Copies the object's world position into the camera.
    void Follow();

  protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    Camera camera_;
    bool viewportGiven_ = false;
};

}  // namespace fg
