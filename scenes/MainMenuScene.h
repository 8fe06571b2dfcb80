#pragma once

namespace fg {
class World;

// The home scene "MainMenu": a winter landscape under the main panel (play, heroes, leaderboard,
// settings, help and social links) and the settings, help, leaderboard and hero panels. It holds
// the audio controller that every later scene keeps.
void BuildMainMenuScene(World& world);

}  // namespace fg
