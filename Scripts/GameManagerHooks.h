#pragma once

#include <functional>
#include <string>

namespace fg {

// The run controller's connections to the in-run interface, the camera, the fort's picture and
// sounds and the hero. The scene wires each one; an unset connection is skipped.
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
