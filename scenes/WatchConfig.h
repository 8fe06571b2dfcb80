#pragma once

#include "platform/core/Math.h"

// Watching a ranked run from the menu's score board: the sign on each global row and the
// controls over the run, in reference units of the 1920 x 1080 canvas (y down).
namespace fg::WatchConfig {

// On a score row (ScoreBoardConfig::kRowSize): between the portrait and the score's digits.
inline constexpr float kRowSignLeft = 170;
inline constexpr float kRowSignSize = 52;
inline constexpr const char* kRowSign = "art/ui/btn_replay.svg";

// The control bar along the bottom edge, clear of the run's own buttons at the top and of its
// speed button in the bottom-right corner even on a 4:3 screen (1440 reference units wide).
inline constexpr Vec2 kBarSize{1100, 140};
inline constexpr float kBarBottom = -16;
inline constexpr float kButtonSize = 92;
inline constexpr float kButtonGap = 12;
inline constexpr float kBarInset = 24;
// The progress bar takes what the buttons leave, with the wave caption over it.
inline constexpr float kProgressHeight = 24;
inline constexpr float kProgressBottom = -30;
inline constexpr float kCaptionFont = 34;
inline constexpr float kCaptionHeight = 48;
inline constexpr float kWaveMarkWidth = 4;
// A message over the run (its end, or why the window cannot go on).
inline constexpr Vec2 kNoticeSize{1100, 90};
inline constexpr float kNoticeFont = 40;

// How many world frames a displayed frame plays at each speed. The skip plays as fast as a
// busy machine still shows smoothly: a run's seven minutes in about twenty seconds.
inline constexpr int kSpeeds[] = {1, 2, 3};
inline constexpr int kSkipSpeed = 20;

}  // namespace fg::WatchConfig
