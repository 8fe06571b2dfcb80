#pragma once

#include <string_view>

#include "platform/core/Math.h"

// Layout of the five-row score board, in reference units of the 1920 x 1080 canvas (y down), and
// its texts and pictures. The board is laid out for a place of `kSize` and is the same wherever
// it stands: on the game-over card and on the menu's leaderboard panel.
namespace fg::ScoreBoardConfig {

// The game-over card's page, where the board first stood; the menu shows it scaled up.
inline constexpr Vec2 kSize{790, 552};

// The local/global switch, five rows, the player's own global entry.
inline constexpr Vec2 kSwitchSize{240, 64};
inline constexpr float kSwitchTop = 22;
inline constexpr float kSwitchFont = 28;
inline constexpr Vec2 kRowSize{730, 68};
inline constexpr float kRowsTop = 102;
inline constexpr float kRowPitch = 76;
inline constexpr float kRankSize = 52;
inline constexpr float kRankFont = 32;
inline constexpr float kPortraitSize = 60;
inline constexpr float kPortraitLeft = 84;
// Right-aligned at a fixed advance per digit: units under units, whatever the length.
inline constexpr float kRowScoreRight = -40;
inline constexpr float kRowScoreWidth = 420;
inline constexpr float kRowFont = 44;
inline constexpr float kPlayerEntryTop = kRowsTop + 5 * kRowPitch + 2;
inline constexpr Vec2 kPlayerEntrySize{730, 48};
inline constexpr float kPlayerEntryFont = 32;

inline constexpr std::string_view kLocal = "Local";
inline constexpr std::string_view kGlobal = "Global";

inline constexpr const char* kRowPicture = "art/ui/score_row.svg";
inline constexpr const char* kNewRowPicture = "art/ui/score_row_new.svg";
inline constexpr const char* kLocalActive = "art/ui/seg_left_active.svg";
inline constexpr const char* kLocalInactive = "art/ui/seg_left_inactive.svg";
inline constexpr const char* kGlobalActive = "art/ui/seg_right_active.svg";
inline constexpr const char* kGlobalInactive = "art/ui/seg_right_inactive.svg";

}  // namespace fg::ScoreBoardConfig
