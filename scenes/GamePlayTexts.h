/*
 * Holds the run's wording and tip picture paths as compile-time constants, so they can be read at
 * any point of start-up. Each view points at a string literal, which lives as long as the program,
 * so views can be stored or passed on without copying the text. Some strings carry bold marks and
 * need a text drawer that understands them.
 */
#pragma once

#include <array>
#include <string_view>

// Every text and picture the in-run interface shows, in one place for writers and translators.
namespace fg::GamePlayTexts {

// The tip array's size is written out as 6: a seventh entry fails to compile, while a dropped one
// leaves a tip with an empty picture and text unless the 6 is lowered too.
struct Tip {
    std::string_view picture;
    std::string_view text;
};

// The tip card at the end of a run; each picture was drawn for its text.
inline constexpr std::array<Tip, 6> kTips{{
    {"art/ui/tips/tip_hold_to_throw.svg",
     "Hold your finger on the field: the hero keeps throwing snowballs where you point."},
    {"art/ui/tips/tip_guard_wall.svg",
     "While a melee guard stands, walking enemies stop at the guard wall instead of the fort."},
    {"art/ui/tips/tip_enraged.svg",
     "Enemies left standing too long grow enraged: they hit harder and pay no score when they "
     "fall."},
    {"art/ui/tips/tip_carpenter.svg",
     "Carpenters patch the fort between blows; its cracks show how much more it can take."},
    {"art/ui/tips/tip_metal_fort.svg",
     "Turn the fort to metal and every blow against it is halved."},
    {"art/ui/tips/tip_rerolls.svg",
     "Coins are rerolls: spend them to deal a fresh hand of perk cards."},
}};

inline constexpr std::string_view kPausedTitle = "Paused";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kSounds = "Sounds";
inline constexpr std::string_view kResume = "Resume";
inline constexpr std::string_view kRestart = "Restart";
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kHowToPlay = "How to play";
inline constexpr std::string_view kGameOverTitle = "The fort has fallen";
inline constexpr std::string_view kPlayAgain = "Play again";
inline constexpr std::string_view kScoreCaption = "Score";
inline constexpr std::string_view kEnemiesLeftCaption = "Enemies left this wave";
inline constexpr std::string_view kRerollsCaption = "Rerolls";
inline constexpr std::string_view kHeroUnlockedTitle = "New hero unlocked!";
// Neighbouring literals join with nothing between them, so the space that ends the first piece is
// what keeps "hold." and "Aim" apart.
inline constexpr std::string_view kFirstRunHint =
    "<b>Hold</b> to throw: snowballs fly in an arc to where you hold. "
    "Aim <b>ahead</b> of the enemies, or at the wall.";
inline constexpr std::string_view kHeroUnlockedHint = "Keep playing to unlock the next one.";

// Where each replay button sits, as the run-started event reports it.
inline constexpr std::string_view kReplayFromPause = "Pause Menu";
// Both replay names are reported values and not labels; translating them would change what the
// event says.
inline constexpr std::string_view kReplayFromGameOver = "Game Over Screen";

// The last line's × lies outside ASCII, so this source has to keep its encoding when it is edited.
inline constexpr std::array<std::string_view, 6> kHelpLines{
    "<b>Hold</b> anywhere on the field: your hero throws snowballs at that point.",
    "Enemies walk in from the left. Stop them before they reach the fort.",
    "Lead moving targets: a snowball needs a moment to land.",
    "After each wave pick a <b>perk card</b>: summon defenders, level them up, or strengthen "
    "your hero and fort.",
    "The run ends when the fort falls. Beat your best score!",
    "The <b>arrows</b> button (or <b>F</b>) plays a wave at 1×, 2× or 3× speed.",
};

}  // namespace fg::GamePlayTexts
