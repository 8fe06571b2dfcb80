#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fg::online {

enum class SortOrder { HighToLow };

// The game backend's client: the operations the game uses. Every call returns at once;
// its callbacks run later on the main thread, between frames. A call made while the anonymous
// sign-in is still under way waits inside the client for it.
class BackendClient {
  public:
    using Done = std::function<void()>;
    using PageDone = std::function<void(const std::string& json)>;
    // Why a post did not count, in the words the game shows the player; empty for a failure
    // they can do nothing about (no network, a server fault).
    using Refused = std::function<void(const std::string& why)>;

    virtual ~BackendClient() = default;

    // Reads the client's own configuration (the stored anonymous identity).
    virtual void Initialize() = 0;
    virtual void SignInAnonymously(Done onSuccess, Done onFailure) = 0;
    virtual void PostScore(const std::string& leaderboardId, std::int64_t score,
                           const std::string& extraData, Done onSuccess, Refused onFailure) = 0;
    // First and last are indices counted from 0, both included. On success the answer is the
    // page's JSON text.
    virtual void ReadGlobalPage(const std::string& leaderboardId, SortOrder order, int first,
                                int last, PageDone onSuccess, Done onFailure) = 0;
    // The kept replay of a board entry's run, compressed as the server stores it. Anonymous.
    // A failure gets the HTTP status, 0 when no answer came.
    using BytesDone = std::function<void(std::string bytes)>;
    using Failed = std::function<void(long status)>;
    virtual void ReadEntryReplay(const std::string& leaderboardId, const std::string& playerId,
                                 BytesDone onSuccess, Failed onFailure) = 0;
};

}  // namespace fg::online
