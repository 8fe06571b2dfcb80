#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace fg {
class World;
class GameObject;
class Button;
class MainMenu;

// A menu button in the house style that grows while held.
Button& GrowingButton(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 offset,
                      std::string_view caption, std::string_view style, Vec2 size);

// The hero-selection panel; the menu's `CharacterUI`.
GameObject& BuildHeroPanel(World& world, GameObject& canvas, MainMenu& menu);

// The leaderboard and statistics panel; the menu's `LeaderboardUI`. The score board stands in
// its child "Card/Scoreboard/Board", on the local list, with no row highlighted.
GameObject& BuildLeaderboardPanel(World& world, GameObject& canvas, MainMenu& menu);

// The daily run's panel; the menu's `DailyUI`. Its two boards, in "Card/Boards/Top/Board" and
// "Card/Boards/Around/Board", show the day's board once the server has announced the day.
GameObject& BuildDailyRunPanel(World& world, GameObject& canvas, MainMenu& menu);

}  // namespace fg
