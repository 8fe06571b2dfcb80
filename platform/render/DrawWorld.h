#pragma once

namespace fg {

class Renderer;
class World;

// Queues the world's quads on `renderer` through the main camera, after fitting that camera to
// the renderer's output and to its object's position. Call between BeginFrame and EndFrame.
// False, with nothing drawn, when the world has no main camera.
bool DrawWorld(Renderer& renderer, World& world);

}  // namespace fg
