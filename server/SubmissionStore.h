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
    std::string address;  // the client's, for its share of the verifiers
    std::string reason;   // a rejection's, in the player's words
    // Its place among equal scores, taken when posted; 0 for a post from before places.
    std::int64_t postedOrder = 0;
};

// However old they are, the replays of each board's best entries are kept.
inline constexpr int kKeptTopReplays = 100;

// A verifier's answer; a rejection says why in words a player understands.
struct SubmissionVerdict {
    SubmissionVerdict(bool verified = false, std::string reason = {})
        : verified(verified), reason(std::move(reason)) {}
    bool verified;
    std::string reason;
};

// A pending submission as the verification queue shares the verifiers out.
struct PendingSubmission {
    std::int64_t id = 0;
    std::string playerId;
    std::string address;
};

// The pending submissions of one player, and of one client address.
struct PendingCounts {
    std::int64_t player = 0;
    std::int64_t address = 0;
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
    // The oldest pending ones after `afterId`, at most `limit`.
    virtual std::vector<PendingSubmission> PendingSubmissions(std::int64_t afterId,
                                                              std::size_t limit) = 0;
    virtual PendingCounts CountPending(const std::string& playerId, const std::string& address) = 0;
    // Verified ones enter the board as the player's verified entry when they beat it; both
    // the verdict and the entry are written together. A decided submission stays as it is.
    virtual void Decide(std::int64_t id, const SubmissionVerdict& verdict, std::int64_t now) = 0;
    // The verified submission whose run made the player's entry on the board, with its replay
    // (empty once forgotten); nothing when there is no such entry or no run verified it.
    virtual std::optional<Submission> FindEntrySubmission(const std::string& board,
                                                          const std::string& playerId) = 0;
    // Drops the replays of submissions decided before `before`, except those of the runs that
    // made a board's top kKeptTopReplays entries, which stay watchable; returns how many.
    virtual std::int64_t ForgetReplays(std::int64_t before) = 0;
    virtual SubmissionCounts CountSubmissions() = 0;
};

}  // namespace fg::server
