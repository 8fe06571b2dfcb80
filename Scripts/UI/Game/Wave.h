#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Label.h"

namespace fg {

// The wave banner: shows "Wave N" fully opaque, then fades it out at one alpha per second of
// game time once `SecondsBeforeFade` have passed. The fade stands still while time is frozen.
class Wave : public Component {
  public:
    Label* WaveText = nullptr;
    float SecondsBeforeFade = 2;

    void ShowWave(int waveNum);

  protected:
    void OnFirstActive() override;
    void OnFrame() override;

  private:
    float FadeAt = 0;
};

}  // namespace fg
