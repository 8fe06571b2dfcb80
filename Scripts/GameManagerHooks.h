#pragma once

#include <functional>
#include <string>

namespace fg {

class GameObject;

// The run controller's connections to the in-run interface, the camera, the fort's picture and
// sounds, the score board, analytics and the hero. The
// scene wires each one; an unset connection is skipped (a missing value reads as its default).
struct GameManagerHooks {
    // In-run interface.
    std::function<void(int wave)> newWave;
    // Shows the perk panel and sets the time scale back to 1.
    std::function<void()> openPerks;
    // Shows the heads-up display, sets the time scale to 1 and raises its open event.
    std::function<void()> openMain;
    std::function<void(int score)> openGameOver;

    // Camera.
    std::function<void()> panBehindWall;
    std::function<void()> panToGame;

    // Game over: analytics and score board.
    std::function<void()> recordRunAnalytics;
    // The chosen hero's code; "ib" when unset.
    std::function<std::string()> heroCode;
    std::function<void(int score, const std::string& heroCode)> leaderboardGameOver;

    // The fort's skeletal animation (track 0) and skin.
    std::function<void(const std::string& animation, bool loop)> playFortAnimation;
    std::function<void(const std::string& skin)> setFortSkin;

    // Sound effects through the audio controller at multiplier 1.
    std::function<void()> playFortHitSound;
    std::function<void()> playPlayerDamageSound;

    // A level-up perk for the hero raises the hero by that many levels.
    std::function<void(int levels)> levelUpChampion;
};

}  // namespace fg
