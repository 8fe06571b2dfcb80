#pragma once

#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/Component.h"

namespace fg {

// The menu's leaderboard panel: its two tabs (the score board and the all-time statistics) and
// the hero of the best local score, animated beside the board, or no hero while there is none.
class LeaderboardUIManager : public Component {
  public:
    SkeletonGraphic* HeroAnimation = nullptr;
    GameObject* Scoreboard = nullptr;
    GameObject* Stats = nullptr;
    GameObject* ScoreboardTitle = nullptr;
    GameObject* StatsTitle = nullptr;

    void OpenScoreboard();
    void OpenStats();

  protected:
    void OnFirstActive() override;

  private:
    void ShowTab(bool scoreboard);
};

}  // namespace fg
