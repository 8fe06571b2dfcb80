#pragma once

#include <string>
#include <string_view>

namespace fg {
class World;
}

namespace fg::app {

// The scene a run is played in.
inline constexpr std::string_view kRunScene = "GamePlayScene";

// Registers every scene of the game in build order.
void RegisterScenes(World& world);

// The registered scene names, comma separated, for messages.
std::string SceneNames(const World& world);

}  // namespace fg::app
