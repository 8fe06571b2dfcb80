#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

class GameManager;

// The game-over panel's two tabs, the score board and the run's statistics card. The card is
// written once, when the panel first opens after the run controller's game-over bookkeeping.
class GameOverUIManager : public Component {
  public:
    GameObject* Scoreboard = nullptr;
    GameObject* Stats = nullptr;
    // The panel's replay and home buttons; their presses are wired in the scene.
    GameObject* ReplayButton = nullptr;
    GameObject* HomeButton = nullptr;
    RichLabel* TextStatsTime = nullptr;
    RichLabel* TextStatsWave = nullptr;
    RichLabel* TextStatsCastleDamage = nullptr;
    RichLabel* TextStatsAccuracy = nullptr;
    RichLabel* TextStatsEnemies = nullptr;
    RichLabel* TextStatsDamage = nullptr;
    RichLabel* TextStatsPerksCommon = nullptr;
    RichLabel* TextStatsPerksRare = nullptr;
    RichLabel* TextStatsPerksEpic = nullptr;
    RichLabel* TextStatsPerksLegendary = nullptr;

    void OpenScoreboard();
    void OpenStats();

  protected:
    void OnFirstActive() override;
};

}  // namespace fg
