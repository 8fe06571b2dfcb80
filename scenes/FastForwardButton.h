#pragma once

namespace fg {
class World;
class GameObject;
class GameManager;

// The speed button on the heads-up display, under the pause button.
void BuildFastForwardButton(World& world, GameObject& hud, GameManager& run);

}  // namespace fg
