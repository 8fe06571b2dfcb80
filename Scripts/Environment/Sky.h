#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/SpriteRenderer.h"

namespace fg {

class GameManager;

// Cycles the run's sky pictures: shows one for a while, then fades the next in over it, round
// the set and back to the start, so a run passes through the times of day.
class Sky : public Component {
  public:
    std::vector<SpriteRenderer*> Skies;
    float SecondsToChange = 15;
    float TimePassed = 0;
    int PreviousSkyIndex = 0;
    int CurrentSkyIndex = 0;
    bool IsTransitioning = false;
    float TimeDecaySeconds = 0;
    float TransitionSeconds = 6;

  protected:
    void OnFrame() override;

  private:
    void FadeStep(float dt);
};

}  // namespace fg
