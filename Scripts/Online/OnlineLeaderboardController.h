#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/Online/LeaderboardRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/online/BackendClient.h"

namespace fg {

// The game's link to the global leaderboard. Both operations are fire-and-forget: a page
// arrives later through GlobalScoresUpdatedEvent, on the main thread, and a post the server
// would not count for a reason the player can act on ("update the game to rank online")
// through ScorePostRefusedEvent with those words; other failures are silent.
class OnlineLeaderboardController : public Component {
  public:
    // The world's backend client, taken when a controller is created. It outlives the
    // controller's scene without keeping the client alive: once the client is gone, or when
    // the run is offline, both operations do nothing. Per thread, like the world that sets it.
    static inline thread_local std::weak_ptr<online::BackendClient> Backend;

    static void SubmitScoreToLeaderboard(std::int64_t score, const std::string& name,
                                         const std::string& characterCode);
    static void GetLeaderboardScores(int startIndex, int endIndex);

    static Event<const LeaderboardDataDTO&>& GlobalScoresUpdatedEvent();
    static Event<const std::string&>& ScorePostRefusedEvent();

    // The kept replay of a player's entry, compressed; a failure gets the HTTP status (0: no
    // answer, or offline). Both arrive on the main thread.
    static void GetEntryReplay(const std::string& playerId,
                               std::function<void(std::string compressed)> onReplay,
                               std::function<void(long status)> onFailure);

    // The extra data posted with a score: {"name": "<name>", "characterCode": "<code>"}.
    static std::string ExtraData(const std::string& name, const std::string& characterCode);

  protected:
    // Takes the backend client, initialises it and signs in anonymously.
    void OnCreated() override;

  private:
    static constexpr std::string_view LeaderboardId = "floeguard_leaderboard";
};

}  // namespace fg
