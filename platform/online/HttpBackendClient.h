#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/online/AnonymousIdentity.h"
#include "platform/online/BackendClient.h"
#include "platform/online/HttpWorker.h"

namespace fg::online {

// The backend client for floeguard-server's HTTP API. Its state (the identity, the calls that
// wait for the sign-in) lives on the main thread; only the transfers run on the worker. Held by
// a shared pointer: answers arriving after the client is gone are dropped.
class HttpBackendClient : public BackendClient,
                          public std::enable_shared_from_this<HttpBackendClient> {
  public:
    struct Config {
        std::string baseUrl;                 // "http://host:port", no path
        std::filesystem::path identityFile;  // empty: the identity lasts this session only
        HttpTimeouts timeouts;
    };

    HttpBackendClient(Config config, std::shared_ptr<MainThreadQueue> mainThread);

    // What a score post carries beside the score so that the server can play the run again.
    struct RunEvidence {
        std::int32_t wave = 0;
        std::vector<std::uint8_t> compressedReplay;
        std::int32_t rules = 0;  // the rules version the run was played by
    };
    // Asked on the main thread as a score is posted; nothing posts the score unverified.
    using EvidenceSource = std::function<std::optional<RunEvidence>()>;
    void AttachRunEvidence(EvidenceSource source) { evidence_ = std::move(source); }
    // Larger replays are not sent: the server would refuse the post.
    static constexpr std::size_t kMaxReplayBytes = 256 * 1024;

    void Initialize() override;
    void SignInAnonymously(Done onSuccess, Done onFailure) override;
    void PostScore(const std::string& leaderboardId, std::int64_t score,
                   const std::string& extraData, Done onSuccess, Refused onFailure) override;
    void ReadGlobalPage(const std::string& leaderboardId, SortOrder order, int first, int last,
                        PageDone onSuccess, Done onFailure) override;
    void ReadEntryReplay(const std::string& leaderboardId, const std::string& playerId,
                         BytesDone onSuccess, Failed onFailure) override;

    // POSTs `body` to `path` signed as this player once the sign-in is done; an answer with
    // status 0 when there is no identity to sign with.
    void PostSigned(const std::string& path, std::string body, std::vector<std::string> headers,
                    HttpWorker::Done done);
    HttpWorker& worker() { return worker_; }

    // At the end of a launch: while the sign-in is still under way, runs the main thread's work
    // until its answer has come and the calls that waited for it (a score posted at the last
    // moment) are handed to the worker, for at most the shutdown grace. Main thread only.
    void SettleSignIn();

  private:
    using Credentials = wire::PlayerCredentialsDTO;
    // Runs `next` once signed in, with null when the sign-in failed.
    void WhenSignedIn(std::function<void(const Credentials*)> next);
    void FinishSignIn(std::optional<Credentials> credentials);
    void Send(HttpRequest request, const Credentials* signAs, HttpWorker::Done done);
    // Wraps a callback so that it runs only while this client exists.
    template <class F>
    auto WhileAlive(F f);

    std::string baseUrl_;
    std::shared_ptr<MainThreadQueue> mainThread_;
    std::chrono::milliseconds shutdownGrace_;
    EvidenceSource evidence_;
    AnonymousIdentity identity_;
    std::optional<Credentials> credentials_;
    bool signingIn_ = false;
    std::vector<std::function<void(const Credentials*)>> waiting_;
    HttpWorker worker_;
};

}  // namespace fg::online
