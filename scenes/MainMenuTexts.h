#pragma once

#include <array>
#include <string_view>

// Every text and picture of the home scene, in one place for writers and translators.
namespace fg::MainMenuTexts {

inline constexpr std::string_view kPlay = "Play";
inline constexpr std::string_view kHeroes = "Heroes";
inline constexpr std::string_view kLeaderboard = "Leaderboard";
inline constexpr std::string_view kDailyRun = "Daily run";
inline constexpr std::string_view kDailyTop = "Top five";
inline constexpr std::string_view kDailyAround = "Around you";
inline constexpr std::string_view kDailyPlay = "Play today's run";
inline constexpr std::string_view kSettingsTitle = "Settings";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kSounds = "Sounds";
inline constexpr std::string_view kHelp = "How to play";
inline constexpr std::string_view kBack = "Back";
inline constexpr std::string_view kHeroesTitle = "Choose your hero";
inline constexpr std::string_view kConfirm = "Play as this hero";
inline constexpr std::string_view kQuestCaption = "To unlock:";
inline constexpr std::string_view kLockedTitle = "Locked";
inline constexpr std::string_view kLockedHint = "Finish a run with the quest done to unlock.";
inline constexpr std::string_view kLookCaption = "Look";
inline constexpr std::string_view kScoresTab = "Scores";
inline constexpr std::string_view kStatsTab = "Statistics";
inline constexpr std::string_view kBestHero = "Best run";

struct HelpEntry {
    std::string_view picture;
    std::string_view text;
};

// The help panel teaches the game in five pictures, a sentence or two each; the lines wrap.
inline constexpr std::array<HelpEntry, 5> kHelpEntries{{
    {"art/ui/tips/tip_hold_to_throw.svg",
     "<b>Hold</b> on the field: snowballs fly in an arc to where you hold. "
     "Aim ahead of the enemies, or at the wall they walk to."},
    {"art/ui/icon_wave_flag.svg",
     "Enemies come in <b>waves</b> from the left, bigger every time. "
     "The <b>arrows</b> button (or <b>F</b>) plays a wave at up to 3× speed."},
    {"art/perks/card_legendary.svg",
     "After each wave pick one <b>perk card</b>. Coins buy a fresh hand."},
    {"art/ui/tips/tip_guard_wall.svg",
     "Perks summon <b>defenders</b>: guards hold the wall, "
     "gunners and mages shoot, carpenters repair."},
    {"art/ui/tips/tip_metal_fort.svg",
     "Keep the <b>fort</b> standing: the run ends when its health reaches zero."},
}};

struct StatRow {
    std::string_view icon;
    std::string_view caption;
};

// The statistics card, in the order of the card's labels: play time, damage dealt, enemies,
// waves, fort damage, fort repairs, then perks by rarity.
inline constexpr std::array<StatRow, 10> kStats{{
    {"art/ui/icon_clock.svg", "Time played"},
    {"art/ui/icon_sword.svg", "Damage dealt"},
    {"art/ui/icon_skull.svg", "Enemies defeated"},
    {"art/ui/icon_wave_flag.svg", "Waves survived"},
    {"art/ui/icon_fort.svg", "Damage to the fort"},
    {"art/ui/icon_heart.svg", "Fort repaired"},
    {"art/perks/card_common.svg", "Common perks"},
    {"art/perks/card_rare.svg", "Rare perks"},
    {"art/perks/card_epic.svg", "Epic perks"},
    {"art/perks/card_legendary.svg", "Legendary perks"},
}};

}  // namespace fg::MainMenuTexts
