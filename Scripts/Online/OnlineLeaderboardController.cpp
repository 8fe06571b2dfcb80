#include "Scripts/Online/OnlineLeaderboardController.h"

namespace fg {

// No backend is connected yet: a post goes nowhere and no page ever arrives, as with a
// backend that cannot be reached.
void OnlineLeaderboardController::SubmitScoreToLeaderboard(std::int64_t, const std::string&,
                                                           const std::string&) {}

void OnlineLeaderboardController::GetLeaderboardScores(int, int) {}

Event<const LeaderboardDataDTO&>& OnlineLeaderboardController::GlobalScoresUpdatedEvent() {
    static Event<const LeaderboardDataDTO&> event;
    return event;
}

}  // namespace fg
