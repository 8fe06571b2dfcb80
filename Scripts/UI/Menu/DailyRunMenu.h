#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Online/DailyRunSession.h"
#include "Scripts/UI/Leaderboard.h"
#include "platform/core/Component.h"
#include "platform/online/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// The menu's daily-run panel. Each time it is shown it asks the server for the day's run, then
// shows that day's board (its top five, and the rows around the player's own entry with its
// rank) and offers the run. Without an answer it says so and offers to ask again: the day's seed
// comes from the server alone, so there is no daily run offline.
class DailyRunMenu : public Component {
  public:
    Leaderboard* TopBoard = nullptr;
    Leaderboard* AroundBoard = nullptr;
    // The around board's rank badges, which show the rows' own ranks.
    std::array<Label*, Leaderboard::kRows> AroundRanks{};
    GameObject* Boards = nullptr;
    RichLabel* DateText = nullptr;
    RichLabel* StatusText = nullptr;
    Button* PlayButton = nullptr;
    Label* PlayCaption = nullptr;

    std::function<void(std::string_view event, analytics::Parameters params)> recordEvent =
        analytics::RecordEvent;

    // Asks the server for today's run.
    void Refresh();
    // Starts today's run, or asks again when the server did not answer.
    void PlayPressed();
    void OnAnnouncement(const DailyRunSession::Announcement& today);
    void OnNoAnswer();
    void OnTopPage(const LeaderboardDataDTO& page);
    void OnAroundPage(const LeaderboardDataDTO& page);

  protected:
    void OnEnabled() override;

  private:
    void Play();

    std::optional<DailyRunSession::Announcement> today_;
    std::string playText_;
};

}  // namespace fg
