/*
 * Holds the playback speed and pause state of a watched run and draws them. The two input methods
 * change the state and call Highlight to recolour the buttons; Show redraws the progress bar,
 * caption and notice from the values passed in.
 */
#include "Scripts/UI/Watch/WatchControls.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/ui/UiBuilder.h"

namespace fg {

void WatchControls::ChooseSpeed(int worldFramesPerFrame) {
    // Speeds below 1 become 1; standing still is the pause flag's job, which keeps the chosen
    // speed for resuming.
    speed_ = std::max(worldFramesPerFrame, 1);
    paused_ = false;
    Highlight();
}

void WatchControls::TogglePause() {
    paused_ = !paused_;
    Highlight();
}

void WatchControls::Highlight() {
    for (const auto& [button, speed] : SpeedButtons) {
        if (button != nullptr) {
            // While paused no speed button is lit.
            button->color = !paused_ && speed == speed_ ? Chosen : Unchosen;
        }
    }
    if (PauseButton != nullptr) {
        PauseButton->color = paused_ ? Chosen : Unchosen;
    }
}

void WatchControls::Show(float progress, int wave, const std::string& ended) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (ProgressTrack != nullptr && ProgressFill != nullptr) {
        float width = UiRectOf(ProgressTrack->gameObject()).sizeDelta.x;
        // A 400 wide track at progress 0.25 gets a fill 100 wide.
        UiRectOf(ProgressFill->gameObject()).sizeDelta.x = width * progress;
        // A wave's mark stands where the bar was when it began.
        if (wave > markedWave_) {
            // Remembered so that later calls in the same wave add no second mark.
            markedWave_ = wave;
            Panel& mark = ui::PlaceWidget<Panel>(
                world(), ProgressTrack->gameObject(), "Wave" + std::to_string(wave), ui::kLeft,
                {width * progress, 0},
                {WaveMarkWidth, UiRectOf(ProgressTrack->gameObject()).sizeDelta.y});
            mark.color = WaveMark;
            mark.raycastTarget = false;
        }
    }
    if (Caption != nullptr) {
        std::string text = "Wave " + std::to_string(std::max(wave, 1));
        text += paused_ ? "  -  paused" : "  -  " + std::to_string(speed_) + "x";
        Caption->text = std::move(text);
    }
    if (Notice != nullptr) {
        Notice->gameObject().SetActive(!ended.empty());
        Notice->text = ended;
    }
}

}  // namespace fg
