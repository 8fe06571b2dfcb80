#pragma once

namespace fg {
class World;
class GameObject;

// The speed button on the heads-up display, in the bottom right corner.
void BuildFastForwardButton(World& world, GameObject& hud);

}  // namespace fg
