#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Scripts/UI/Leaderboard.h"
#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// Lets the rows of the score board's global view be tapped to watch the run that made them:
// the run's replay is fetched, then the window plays it. What goes wrong is said on the board's
// own line under the rows.
class WatchRunRows : public Component {
  public:
    Leaderboard* Board = nullptr;
    // Per row: the tap area and its sign, shown while the row holds a global entry.
    std::array<GameObject*, Leaderboard::kRows> RowControls{};
    RichLabel* Message = nullptr;

    // Fetches a player's entry replay: the online leaderboard unless replaced.
    std::function<void(const std::string& playerId, std::function<void(std::string)> onReplay,
                       std::function<void(long status)> onFailure)>
        requestReplay;

    WatchRunRows();

    // A tap on row `row`: fetches its run and hands it to the window. One fetch at a time.
    void Watch(int row);
    bool fetching() const { return fetching_; }

    // The board's line for a failed fetch with this HTTP status (0: no answer).
    static std::string FetchFailure(long status);

  protected:
    void OnCreated() override;
    void OnFrame() override;

  private:
    void Say(const std::string& text);
    void Play(const std::string& compressed);

    std::array<std::string, Leaderboard::kRows> players_;
    bool fetching_ = false;
    // Answers that come after the board has gone find this expired and do nothing.
    std::shared_ptr<WatchRunRows*> self_ = std::make_shared<WatchRunRows*>(this);
};

}  // namespace fg
