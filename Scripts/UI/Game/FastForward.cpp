/*
 * Keeps the chosen speed and tells its caller how many world frames to run per displayed frame.
 * OnCreated loads the speed from the profile, Cycle advances and stores it, and WavePlays decides
 * whether it counts or the answer is 1.
 */
#include "Scripts/UI/Game/FastForward.h"

#include <algorithm>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/ProfileKeys.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace fg {

void FastForward::OnCreated() {
    if (const PreferenceStore* prefs = world().services().prefs) {
        // A stored 0 becomes 1 and a stored 9 becomes 3, so the picture name and the frame count
        // stay within 1 to 3.
        speed_ = std::clamp(Get(*prefs, ProfileKeys::FastForward), 1, kFastest);
    }
    Show();
}

void FastForward::OnFrame() {
    if (world().input().LetterDown('f') && WavePlays()) {
        Cycle();
    }
}

void FastForward::Cycle() {
    // 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 = 1.
    speed_ = speed_ % kFastest + 1;
    if (PreferenceStore* prefs = world().services().prefs) {
        Set(*prefs, ProfileKeys::FastForward, speed_);
    }
    Show();
}

void FastForward::Show() {
    if (SpeedButton != nullptr) {
        SpeedButton->picture = "art/ui/btn_speed_" + std::to_string(speed_) + ".svg";
    }
}

bool FastForward::WavePlays() const {
    const GameManager* run = GameManager::control;
    return run != nullptr && !run->paused && !run->isGameOver() && world().time().timeScale > 0 &&
           gameObject().activeInHierarchy();
}

int FastForward::WorldFramesPerDisplayedFrame() const {
    return WavePlays() ? speed_ : 1;
}

int FastForward::WorldFramesPerDisplayedFrame(const World& world) {
    const FastForward* control = world.FindComponent<FastForward>();
    return control != nullptr ? control->WorldFramesPerDisplayedFrame() : 1;
}

}  // namespace fg
