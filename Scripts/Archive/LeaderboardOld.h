#pragma once

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// The older high-score table with player names: five rows of score and name under their own
// keys, seeded with made-up entries on first start, and a panel that asks a new high score for
// its name. Nothing in a run uses it; its scene's buttons call its operations.
class LeaderboardOld : public Component {
  public:
    RichLabel* highscore1 = nullptr;
    RichLabel* highscore2 = nullptr;
    RichLabel* highscore3 = nullptr;
    RichLabel* highscore4 = nullptr;
    RichLabel* highscore5 = nullptr;
    RichLabel* player1 = nullptr;
    RichLabel* player2 = nullptr;
    RichLabel* player3 = nullptr;
    RichLabel* player4 = nullptr;
    RichLabel* player5 = nullptr;
    InputField* nameInput = nullptr;
    GameObject* panel = nullptr;
    GameObject* newHighscorePanel = nullptr;

    void TogglePanel();
    // True when `score` beats a stored row; it then waits for a name in the name-entry panel.
    bool CheckIsHighscore(int score);
    // Stores the waiting score under the typed name in place of the first lower row.
    void SaveScore();

  protected:
    void OnFirstActive() override;

  private:
    static constexpr int kRows = 5;

    void UpdateScores();
    void SetupDefaultValues();
    std::string convertNumberTo5Digits(int number) const;
    std::array<RichLabel*, kRows> ScoreLabels() const;
    std::array<RichLabel*, kRows> NameLabels() const;

    int scoreToSave = 0;
};

}  // namespace fg
