#pragma once

#include <string>

namespace fg {
class World;
}

namespace fg::app {

// Registers every scene of the game in build order.
void RegisterScenes(World& world);

// The registered scene names, comma separated, for messages.
std::string SceneNames(const World& world);

}  // namespace fg::app
