#pragma once

#include "platform/core/Component.h"

namespace fg {

class Button;
class GameManager;
class World;

// The heads-up display's speed button: each press (or F) cycles 1x, 2x, 3x. At 2x and 3x every
// displayed frame runs that many world frames at the same frame time and time scale, so the run
// is the same run, only sooner. The choice is kept in the profile and applies while a wave
// plays; the perk phase, the settings panel and game over run at 1x.
class FastForward : public Component {
  public:
    static constexpr int kFastest = 3;

    Button* SpeedButton = nullptr;

    int speed() const { return speed_; }
    void Cycle();
    // 1 unless a wave plays; then the chosen speed.
    int WorldFramesPerDisplayedFrame() const;

    // The world frames the next displayed frame runs: the shown speed button's, else 1.
    static int WorldFramesPerDisplayedFrame(const World& world);

  protected:
    void OnCreated() override;
    void OnFrame() override;

  private:
    bool WavePlays() const;
    void Show();

    int speed_ = 1;
};

}  // namespace fg
