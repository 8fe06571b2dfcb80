/*
 * Shows the sky layers in turn, holding one for a set time and then fading the next in over it.
 * OnFrame runs either the holding clock or the fade, never both, and a pause stops both.
 */
#include "Scripts/Environment/Sky.h"

#include <algorithm>
#include <cmath>

#include "Scripts/GameManager.h"
#include "platform/core/World.h"

namespace fg {

namespace {

// Colours are written as four 8-bit channels.
float To255ths(float channel) {
    return std::floor(channel * 255) / 255;
}

}  // namespace

void Sky::OnFrame() {
    if (Skies.empty() || (GameManager::control && GameManager::control->paused)) {
        return;
    }
    float dt = world().time().deltaTime;
    if (IsTransitioning) {
        FadeStep(dt);
        return;
    }
    TimePassed += dt;
    if (TimePassed > SecondsToChange) {
        IsTransitioning = true;
        TimePassed = 0;
        PreviousSkyIndex = CurrentSkyIndex;
        CurrentSkyIndex = (CurrentSkyIndex + 1) % static_cast<int>(Skies.size());
        // The incoming sky goes on top, so its rising opacity hides the old one, which stays as it
        // was until the fade ends.
        Skies[CurrentSkyIndex]->SetSortingOrder(1);
        Skies[PreviousSkyIndex]->SetSortingOrder(0);
    }
}

void Sky::FadeStep(float dt) {
    SpriteRenderer& current = *Skies[CurrentSkyIndex];
    Color c = current.color();
    // Halfway through, 127.5 floors to 127, giving 127/255. The cap at 255 makes the last value
    // exactly 1, which the test below relies on.
    float alpha = std::floor(std::min(TimeDecaySeconds / TransitionSeconds * 255, 255.0f)) / 255;
    current.SetColor({To255ths(c.r), To255ths(c.g), To255ths(c.b), alpha});
    TimeDecaySeconds += dt;
    if (alpha == 1) {
        SpriteRenderer& previous = *Skies[PreviousSkyIndex];
        Color p = previous.color();
        previous.SetColor({p.r, p.g, p.b, 0});
        IsTransitioning = false;
        TimeDecaySeconds = 0;
    }
}

}  // namespace fg
