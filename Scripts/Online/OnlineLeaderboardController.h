#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Online/LeaderboardRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace fg {

// The game's link to the global leaderboard. Both operations are fire-and-forget: a page
// arrives later through GlobalScoresUpdatedEvent, on the main thread; failures are silent.
class OnlineLeaderboardController : public Component {
  public:
    static void SubmitScoreToLeaderboard(std::int64_t score, const std::string& name,
                                         const std::string& characterCode);
    static void GetLeaderboardScores(int startIndex, int endIndex);

    static Event<const LeaderboardDataDTO&>& GlobalScoresUpdatedEvent();
};

}  // namespace fg
