#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// The controls over a watched run: its speed, pause, the way back, and a bar of how far the
// run has come with a mark where each wave began. The viewer works them; the run itself only
// ever sees its recorded input.
class WatchControls : public Component {
  public:
    // Each speed's button and the world frames it plays per displayed frame.
    std::vector<std::pair<Button*, int>> SpeedButtons;
    Button* PauseButton = nullptr;
    Button* BackButton = nullptr;
    Panel* ProgressTrack = nullptr;
    Panel* ProgressFill = nullptr;
    RichLabel* Caption = nullptr;
    RichLabel* Notice = nullptr;
    Color Chosen = Color::White();
    Color Unchosen = Color::White();
    Color WaveMark = Color::White();
    float WaveMarkWidth = 4;

    void ChooseSpeed(int worldFramesPerFrame);
    void TogglePause();
    void GoBack() { back_ = true; }
    int speed() const { return speed_; }
    bool paused() const { return paused_; }
    bool backRequested() const { return back_; }

    // After each displayed frame: the share of the run's frames played, the wave on screen,
    // and the closing line once the run has ended ("" until then).
    void Show(float progress, int wave, const std::string& ended);

  protected:
    void OnCreated() override { Highlight(); }

  private:
    void Highlight();

    int speed_ = 1;
    bool paused_ = false;
    bool back_ = false;
    int markedWave_ = 1;
};

}  // namespace fg
