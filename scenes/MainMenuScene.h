#pragma once

namespace fg {
class World;

// The home scene "MainMenu": a winter landscape under the main panel (play, heroes, leaderboard,
// settings, help and social links) and the settings, help, leaderboard and hero panels. It makes
// the audio controller and the online services, which every later scene keeps.
void BuildMainMenuScene(World& world);

}  // namespace fg
