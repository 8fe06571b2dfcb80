#pragma once

#include "server/DailyRun.h"
#include "server/RateLimiter.h"
#include "server/ScoreCommitter.h"
#include "server/ServerOptions.h"
#include "server/SignedPageWriter.h"
#include "server/Store.h"
#include "server/StoreCalls.h"
#include "server/TopPageCache.h"
#include "server/VerificationQueue.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fg::server {

struct ApiRequest {
    std::string_view method;  // "GET", "POST", ...
    std::string_view target;  // path and query
    std::string_view authorization;
    std::string_view body;
    std::string clientAddress;
    std::string_view environment;  // Floeguard-Environment: which build sent analytics events
    std::string_view ifNoneMatch;  // a conditional GET's ETag
};

struct ApiResponse {
    ApiResponse() = default;
    ApiResponse(unsigned status, std::string body) : status(status), body(std::move(body)) {}

    unsigned status = 200;
    std::string body;  // JSON, unless a header below names another Content-Type
    std::optional<int> retryAfterSeconds;
    std::string_view allow;  // for 405
    bool challenge = false;  // 401: ask for a bearer token
    // Set after the defaults (Content-Type JSON, Cache-Control no-store), so they can replace them.
    std::vector<std::pair<std::string, std::string>> headers;
};

// The /v1 API without the transport: routing, checks, rate limits and the store. Every answer
// is JSON; failures are {"error": "..."} with a 4xx (or 503 when the database fails).
class Api {
  public:
    // Takes the answer; called at once on the caller's thread, except for a score post, which is
    // answered from the committer's thread once its group's commit is on the disk.
    using Reply = std::function<void(ApiResponse)>;

    Api(Store& store, const ServerOptions& options);

    // The request's views need to live only until Handle returns.
    void Handle(const ApiRequest& request, Reply reply);
    // Returns once every request handed in so far has been answered (a store call first, as it
    // may hand a score post to the committer).
    void Drain() {
        calls_.Drain();
        committer_.Drain();
    }

    // Turns verification on: posts with a replay wait in `queue` until played again.
    // `rules`: the rules versions whose runs it verifies; a post of another is refused at once.
    void VerifyWith(VerificationQueue& queue, std::vector<int> rules = {});
    // The same, with the runs played by worker processes that take them from the database;
    // health answers 503 while no worker is alive.
    void VerifyInWorkers(SubmissionClaims& workers, std::vector<int> rules = {});
    // Health reports the verifier's asset root, and whether `missing` finds it incomplete now.
    void CheckAssetsWith(std::filesystem::path root,
                         std::function<std::vector<std::string>()> missing);
    // Opens the daily run: GET /v1/daily announces the day's seed and board, and each day's
    // board takes one run a player, verified on that day's seed.
    void RunDailyWith(const DailyRun& daily) { daily_ = &daily; }
    // Drops a board's cached top once a verified run changed it.
    void BoardChanged(const std::string& board) { cache_.Invalidate(board); }

  private:
    struct Caller {
        std::string playerId;
    };
    // A request's texts, kept for as long as a store call may take.
    struct OwnedRequest {
        explicit OwnedRequest(const ApiRequest& request)
            : method(request.method),
              target(request.target),
              authorization(request.authorization),
              body(request.body),
              clientAddress(request.clientAddress),
              environment(request.environment),
              ifNoneMatch(request.ifNoneMatch) {}
        ApiRequest View() const {
            return {method, target, authorization, body, clientAddress, environment, ifNoneMatch};
        }
        std::string method, target, authorization, body, clientAddress, environment, ifNoneMatch;
    };
    // On a store thread: the request's answer from the store.
    void HandleNow(const ApiRequest& request, Reply& reply);
    // The answer when the store did not give one within its deadline.
    ApiResponse LateAnswer(const ApiRequest& request);
    // An anonymous read of a top page the cache holds, answered without the store.
    std::optional<ApiResponse> CachedPage(const ApiRequest& request, bool evenIfStale);
    // A signed read by a caller whose secret's hash is known, of rows the store holds in
    // memory: answered at once, without a store thread. Nothing for anything else, bad requests
    // and wrong secrets included: those take the usual way and get its answers.
    std::optional<ApiResponse> KnownSignedRead(const ApiRequest& request);
    // The answer, or nothing when `reply` will be called later.
    std::optional<ApiResponse> Route(const ApiRequest& request, Reply& reply);
    ApiResponse SignUp(const ApiRequest& request);
    std::optional<ApiResponse> PostScore(const ApiRequest& request, const std::string& board,
                                         Reply& reply);
    // A score post by a caller whose secret's hash is known, on a server that verifies no
    // runs: admitted and handed to the committer at once, without a store thread, since
    // nothing before the commit reads the database. False, `reply` untouched, for any other.
    bool KnownPost(const ApiRequest& request, Reply& reply);
    // After AdmitWrite: the post's checks, then its commit.
    std::optional<ApiResponse> PostAdmitted(const ApiRequest& request, const std::string& board,
                                            Caller& caller, Reply& reply);
    ApiResponse ReadEntries(const ApiRequest& request, const std::string& board,
                            std::string_view query);
    ApiResponse PostEvents(const ApiRequest& request);
    ApiResponse SubmitForVerification(const Caller& caller, const ApiRequest& request,
                                      const std::string& board, const wire::ScorePostDTO& post);
    ApiResponse ReadSubmission(const ApiRequest& request, std::string_view id);
    // GET .../entries/{player}/replay: the stored replay of the run that made the entry.
    ApiResponse ReadEntryReplay(const ApiRequest& request, const std::string& board,
                                std::string_view playerId);
    ApiResponse Health();
    ApiResponse AnnounceDaily();
    // The board a request names, or its refusal: a configured board or a daily one of a day
    // begun (and not yet over for a post).
    std::optional<ApiResponse> RefuseBoard(std::string_view board, bool post);
    // Fills `caller` from the Authorization header, or answers 401.
    std::optional<ApiResponse> Authenticate(const ApiRequest& request, Caller& caller);
    // The secret's hash as kept from an earlier request; nothing when it must be read.
    std::optional<std::string> KnownHash(const std::string& playerId);
    // Every signed write: the address's rate limit, the signature, the player's limit, then
    // whether they are banned.
    std::optional<ApiResponse> AdmitWrite(const ApiRequest& request, Caller& caller);

    Store& store_;
    TopPageCache cache_;
    bool verifying() const { return verification_ || workers_; }

    VerificationQueue* verification_ = nullptr;
    SubmissionClaims* workers_ = nullptr;
    const DailyRun* daily_ = nullptr;
    std::vector<int> rulesVersions_;
    std::filesystem::path assetRoot_;
    std::function<std::vector<std::string>()> missingAssets_;
    bool showUnverified_ = false;
    std::int64_t pendingPerPlayer_ = 0;
    std::int64_t pendingPerAddress_ = 0;
    std::set<std::string, std::less<>> leaderboards_;
    RateLimiter signUpsPerAddress_;
    RateLimiter postsPerPlayer_;
    RateLimiter postsPerAddress_;
    RateLimiter replaysPerAddress_;
    // Secret hashes never change, so a hash once read is kept (up to a bound) to spare the store.
    std::mutex hashesMutex_;
    std::unordered_map<std::string, std::string> knownHashes_;
    SignedPageWriter pages_;
    std::int64_t hashesRoster_ = 0;  // the store's roster version when they were read
    // Its thread answers through the members above, so it stops before they go.
    ScoreCommitter committer_;
    // Last: its calls use every member above.
    StoreCalls calls_;
};

}  // namespace fg::server
