#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fg::server {

// A score post that came with its run's replay. It waits as pending until a verifier has
// played the replay; only a verified one reaches the board.
struct Submission {
    enum class State { Pending, Verified, Rejected };

    std::int64_t id = 0;
    std::string board;
    std::string playerId;
    std::int32_t score = 0;
    std::string extraData;
    std::int32_t wave = 0;
    std::string hero;
    std::vector<std::uint8_t> replay;  // compressed; empty once forgotten
    State state = State::Pending;
    std::int64_t postedAt = 0;
};

struct SubmissionCounts {
    std::int64_t pending = 0;
    std::int64_t verified = 0;
    std::int64_t rejected = 0;
    std::int64_t replayBytes = 0;  // kept replays, compressed
};

// The submissions side of a store. Every method is safe to call from several threads at once
// and throws StoreError on failure.
class SubmissionStore {
  public:
    virtual ~SubmissionStore() = default;

    // Stores it pending; returns its id.
    virtual std::int64_t AddSubmission(const Submission& submission) = 0;
    virtual std::optional<Submission> FindSubmission(std::int64_t id) = 0;
    // The oldest pending ids after `afterId`, at most `limit`.
    virtual std::vector<std::int64_t> PendingSubmissions(std::int64_t afterId,
                                                         std::size_t limit) = 0;
    // Verified ones enter the board as the player's verified entry when they beat it; both
    // the verdict and the entry are written together. A decided submission stays as it is.
    virtual void Decide(std::int64_t id, bool verified, std::int64_t now) = 0;
    // Drops the replays of submissions decided before `before`; returns how many.
    virtual std::int64_t ForgetReplays(std::int64_t before) = 0;
    virtual SubmissionCounts CountSubmissions() = 0;
};

}  // namespace fg::server
