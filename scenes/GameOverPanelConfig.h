#pragma once

#include <array>
#include <string_view>

#include "platform/core/Math.h"
#include "scenes/ScoreBoardConfig.h"

// Layout of the game-over card, in reference units of the 1920 x 1080 canvas (y down), and its
// texts and pictures.
namespace fg::GameOverPanelConfig {

// 1360 wide fits a 4:3 screen (1440 units there) with a margin; the top stays clear of the
// unlock and tip banners, which end 324 units down.
inline constexpr Vec2 kCardSize{1360, 700};
inline constexpr float kCardBottom = -30;

// Left column: title, score, the two buttons and the two social links below them.
inline constexpr float kColumnLeft = 40;
inline constexpr float kColumnWidth = 460;
inline constexpr float kTitleTop = 40;
inline constexpr float kTitleHeight = 84;
inline constexpr float kScoreCaptionTop = 130;
// Ends a unit above the score, whose digits fill their own rect.
inline constexpr float kScoreCaptionHeight = 44;
inline constexpr float kScoreTop = 175;
inline constexpr float kScoreHeight = 130;
// Large enough to be the first thing read; seven digits still fit the column.
inline constexpr float kScoreFont = 110;
inline constexpr Vec2 kButtonSize{440, 108};
inline constexpr float kPlayAgainTop = 320;
inline constexpr float kQuitTop = 444;
inline constexpr float kSocialTop = 580;
inline constexpr float kSocialSize = 88;

// Right column: two folder tabs over one page.
inline constexpr float kPageLeft = 530;
inline constexpr float kTabsTop = 36;
inline constexpr Vec2 kTabSize{280, 84};
inline constexpr float kTabGap = 12;
// The page holds the score board at the board's own size. It starts 8 units above the tabs'
// foot, so the shown tab's foot covers its rim.
inline constexpr Vec2 kPageSize = ScoreBoardConfig::kSize;
inline constexpr float kPageTop = kTabsTop + kTabSize.y - 8;
inline constexpr float kTabFont = 34;

// Statistics page: six cells in two columns, then the perks by rarity.
inline constexpr Vec2 kCellSize{355, 100};
inline constexpr std::array<float, 2> kCellX{30, 405};
inline constexpr std::array<float, 3> kCellY{24, 134, 244};
inline constexpr float kCellIcon = 72;
inline constexpr float kCellCaptionFont = 26;
inline constexpr float kCellValueFont = 44;
inline constexpr float kPerksTop = 360;
inline constexpr float kPerkCardHeight = 110;
inline constexpr float kPerkPitch = 182;
inline constexpr float kPerkCountFont = 44;

inline constexpr std::string_view kScoresTab = "Scores";
inline constexpr std::string_view kStatsTab = "This run";
inline constexpr std::string_view kTime = "Time";
inline constexpr std::string_view kWaves = "Waves survived";
inline constexpr std::string_view kFortDamage = "Fort damage";
inline constexpr std::string_view kAccuracy = "Accuracy";
inline constexpr std::string_view kEnemies = "Enemies defeated";
inline constexpr std::string_view kDamage = "Damage dealt";
inline constexpr std::string_view kPerks = "Perks taken";

inline constexpr const char* kTabShown = "art/ui/tab_active.svg";
inline constexpr const char* kTabHidden = "art/ui/tab_inactive.svg";

}  // namespace fg::GameOverPanelConfig
