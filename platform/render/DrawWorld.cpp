/*
 * Draws a world through its main camera, which is moved and resized before the first quad because
 * each Draw call is given it to work with.
 */
#include "platform/render/DrawWorld.h"

#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

namespace fg {

bool DrawWorld(Renderer& renderer, World& world) {
    Camera* camera = world.mainCamera();
    if (camera == nullptr) {
        return false;
    }
    FollowCameras(world);
    camera->viewportSize = renderer.OutputSize();
    for (const DrawCommand& command : CollectDrawCommands(world)) {
        renderer.Draw(command, *camera);
    }
    return true;
}

}  // namespace fg
