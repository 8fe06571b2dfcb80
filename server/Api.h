#pragma once

#include "server/RateLimiter.h"
#include "server/ScoreCommitter.h"
#include "server/ServerOptions.h"
#include "server/Store.h"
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
};

struct ApiResponse {
    ApiResponse() = default;
    ApiResponse(unsigned status, std::string body) : status(status), body(std::move(body)) {}

    unsigned status = 200;
    std::string body;  // JSON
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
    // Returns once every score post handed in so far has been answered.
    void Drain() { committer_.Drain(); }

    // Turns verification on: posts with a replay wait in `queue` until played again.
    void VerifyWith(VerificationQueue& queue);
    // Health reports the verifier's asset root, and whether `missing` finds it incomplete now.
    void CheckAssetsWith(std::filesystem::path root,
                         std::function<std::vector<std::string>()> missing);
    // Drops a board's cached top once a verified run changed it.
    void BoardChanged(const std::string& board) { cache_.Invalidate(board); }

  private:
    struct Caller {
        std::string playerId;
    };
    // The answer, or nothing when `reply` will be called later.
    std::optional<ApiResponse> Route(const ApiRequest& request, Reply& reply);
    ApiResponse SignUp(const ApiRequest& request);
    std::optional<ApiResponse> PostScore(const ApiRequest& request, const std::string& board,
                                         Reply& reply);
    ApiResponse ReadEntries(const ApiRequest& request, const std::string& board,
                            std::string_view query);
    // entries?around=me&count=N, signed.
    ApiResponse ReadAroundCaller(const ApiRequest& request, const std::string& board,
                                 std::string_view around, std::string_view query);
    ApiResponse PostEvents(const ApiRequest& request);
    ApiResponse SubmitForVerification(const Caller& caller, const std::string& board,
                                      const wire::ScorePostDTO& post);
    std::string HealthJson();
    // Fills `caller` from the Authorization header, or answers 401.
    std::optional<ApiResponse> Authenticate(const ApiRequest& request, Caller& caller);
    // Every signed write: the address's rate limit, the signature, then the player's limit.
    std::optional<ApiResponse> AdmitWrite(const ApiRequest& request, Caller& caller);

    Store& store_;
    TopPageCache cache_;
    VerificationQueue* verification_ = nullptr;
    std::filesystem::path assetRoot_;
    std::function<std::vector<std::string>()> missingAssets_;
    bool showUnverified_ = false;
    std::set<std::string, std::less<>> leaderboards_;
    RateLimiter signUpsPerAddress_;
    RateLimiter postsPerPlayer_;
    RateLimiter postsPerAddress_;
    // Secret hashes never change, so a hash once read is kept (up to a bound) to spare the store.
    std::mutex hashesMutex_;
    std::unordered_map<std::string, std::string> knownHashes_;
    // Last: its thread answers through the members above, so it stops before they go.
    ScoreCommitter committer_;
};

}  // namespace fg::server
