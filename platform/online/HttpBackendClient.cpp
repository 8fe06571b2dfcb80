/*
 * Turns the game's leaderboard calls into HTTP requests, hands them to a worker and brings the
 * answers back to the main thread. Calls that want a signature pass through WhenSignedIn, which
 * runs them at once when credentials are held and otherwise queues them until FinishSignIn
 * releases the whole queue, with null if the sign-in failed. Send then adds the authorization
 * header and drops the identity when the server refuses it. The credentials, the sign-in flag and
 * the queue have no lock, so they must be touched on the main thread alone.
 */
#include "platform/online/HttpBackendClient.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/util/Log.h"
#include "wire/Base64.h"
#include "wire/LeaderboardRecords.h"

namespace fg::online {

namespace {

// A leaderboard id as one path segment: anything outside the unreserved characters is escaped.
std::string PathSegment(std::string_view text) {
    std::string out;
    // Unsigned, so that bytes above 0x7F format as two hex digits instead of a negative number:
    // "a/é" in UTF-8 becomes "a%2F%C3%A9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        out += unreserved ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
    }
    return out;
}

std::string TrimTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// The server no longer accepts this identity (its store was reset, or the player erased). A 403
// is no such answer: a banned player keeps their identity, so that an unban restores it.
bool IdentityRefused(const HttpResponse& response) {
    return response.status == 401;
}

// The refusals of a score post the player can act on, in the words the server and the game
// share; any other text a server sends is not shown.
std::string RefusalWords(const HttpResponse& response) {
    if (response.status != 422 && response.status != 403) {
        return {};
    }
    std::optional<std::string> text = wire::ParseErrorText(response.body);
    for (std::string_view known : {wire::kUpdateToRankOnline, wire::kBannedFromLeaderboards}) {
        // An error body that does not parse leaves `text` empty, which equals neither known
        // phrase, so the result is the empty text too.
        if (text == known) {
            return *text;
        }
    }
    return {};
}

}  // namespace

// Members initialize in declaration order: baseUrl_ is already trimmed when identity_ receives it,
// and `mainThread` is copied before worker_ takes it by move. With worker_ declared last it is
// also destroyed first, while the other members still exist.
HttpBackendClient::HttpBackendClient(Config config, std::shared_ptr<MainThreadQueue> mainThread)
    : baseUrl_(TrimTrailingSlashes(std::move(config.baseUrl))),
      mainThread_(mainThread),
      shutdownGrace_(config.timeouts.shutdownGrace),
      identity_(std::move(config.identityFile), baseUrl_),
      worker_(std::move(mainThread), config.timeouts) {}

template <class F>
auto HttpBackendClient::WhileAlive(F f) {
    // Needs the client to be owned by a shared pointer already; otherwise the weak pointer is
    // empty and the callback never runs. The locked pointer keeps the client alive until `f`
    // returns, even if `f` releases the last other owner.
    return [weak = weak_from_this(), f = std::move(f)](auto&&... args) {
        if (auto self = weak.lock()) {
            f(*self, std::forward<decltype(args)>(args)...);
        }
    };
}

void HttpBackendClient::SettleSignIn() {
    const auto giveUpAt = std::chrono::steady_clock::now() + shutdownGrace_;
    // The sign-up answer arrives through the main thread's queue, which this loop blocks, so it
    // has to drain the queue itself. FinishSignIn runs the waiters in the same task that clears
    // the flag, so their requests are with the worker before the loop sees it.
    while (signingIn_ && std::chrono::steady_clock::now() < giveUpAt) {
        mainThread_->RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void HttpBackendClient::Initialize() {
    if (!credentials_ && !signingIn_) {
        credentials_ = identity_.Load();
    }
}

void HttpBackendClient::SignInAnonymously(Done onSuccess, Done onFailure) {
    WhenSignedIn([this, onSuccess = std::move(onSuccess),
                  onFailure = std::move(onFailure)](const Credentials* credentials) mutable {
        Done& outcome = credentials != nullptr ? onSuccess : onFailure;
        if (outcome) {
            // WhenSignedIn may run this lambda before it returns, so the outcome is posted, never
            // called inside the caller's own call.
            worker_.PostToMainThread(std::move(outcome));
        }
    });
}

void HttpBackendClient::WhenSignedIn(std::function<void(const Credentials*)> next) {
    if (credentials_) {
        // The pointer leads into credentials_ and holds only for the duration of the call; a later
        // refusal resets what it points to.
        next(&*credentials_);
        return;
    }
    // Queued before the stored identity is tried, so that FinishSignIn serves this caller whether
    // the credentials come from the store or the server.
    waiting_.push_back(std::move(next));
    // Callers share one sign-up: three calls made before the answer send a single request and wait
    // together.
    if (signingIn_) {
        return;
    }
    if (auto stored = identity_.Load()) {
        FinishSignIn(std::move(stored));
        return;
    }
    signingIn_ = true;
    HttpRequest request{"POST", baseUrl_ + std::string(wire::kSignUpPath), {}, "{}"};
    worker_.Send(std::move(request),
                 WhileAlive([](HttpBackendClient& self, const HttpResponse& response) {
                     // Stays empty on a failed request and on an unreadable body alike. Nothing is
                     // saved then, the waiters get null, and the next call that needs credentials
                     // starts over.
                     std::optional<Credentials> issued;
                     if (response.ok()) {
                         issued = wire::ParsePlayerCredentials(response.body);
                     }
                     if (issued) {
                         self.identity_.Save(*issued);
                     }
                     self.FinishSignIn(std::move(issued));
                 }));
}

void HttpBackendClient::FinishSignIn(std::optional<Credentials> credentials) {
    signingIn_ = false;
    credentials_ = std::move(credentials);
    // A waiter may call WhenSignedIn again and push to waiting_, which would invalidate a loop
    // over the member itself. With the list moved out and the flag already cleared, such a call
    // starts its own sign-in if credentials are still lacking.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& next : waiting) {
        // The identity may be dropped by an earlier waiter's refusal; each sees it as it is now.
        next(credentials_ ? &*credentials_ : nullptr);
    }
}

void HttpBackendClient::Send(HttpRequest request, const Credentials* signAs,
                             HttpWorker::Done done) {
    if (signAs != nullptr) {
        request.headers.push_back("Authorization: " + wire::AuthorizationValue(*signAs));
    }
    // The credentials are used up in the header above; the callback keeps just whether the request
    // was signed, since the pointer may be stale by the time the answer comes.
    worker_.Send(std::move(request),
                 WhileAlive([isSigned = signAs != nullptr, done = std::move(done)](
                                HttpBackendClient& self, const HttpResponse& response) {
                     if (isSigned && IdentityRefused(response)) {
                         // Dropped before `done` runs, so a call made from there goes through the
                         // sign-in again. The refused request itself is not repeated: `done`
                         // receives the 401.
                         self.credentials_.reset();
                         self.identity_.Forget();
                     }
                     if (done) {
                         done(response);
                     }
                 }));
}

void HttpBackendClient::PostSigned(const std::string& path, std::string body,
                                   std::vector<std::string> headers, HttpWorker::Done done) {
    // Capturing plain `this` works because the waiter is held by the client's own queue. `path` is
    // copied, as the caller's string may be gone when the sign-in ends.
    WhenSignedIn([this, path, body = std::move(body), headers = std::move(headers),
                  done = std::move(done)](const Credentials* credentials) mutable {
        if (credentials == nullptr) {
            if (done) {
                done(HttpResponse{});
            }
            return;
        }
        Send(HttpRequest{"POST", baseUrl_ + path, std::move(headers), std::move(body)}, credentials,
             std::move(done));
    });
}

void HttpBackendClient::PostScore(const std::string& leaderboardId, std::int64_t score,
                                  const std::string& extraData, Done onSuccess, Refused onFailure) {
    std::string path = std::string(wire::kLeaderboardsPrefix) + PathSegment(leaderboardId) +
                       std::string(wire::kScoresSuffix);
    wire::ScorePostDTO post{score, extraData};
    // Asked for now, not once signed in, so the evidence belongs to the run being scored even if
    // the post waits. With no source attached, or none offered, the post carries the score and
    // extra data alone.
    if (auto evidence = evidence_ ? evidence_() : std::nullopt) {
        // The limit counts compressed bytes before encoding: a replay of exactly 262144 bytes
        // still goes, as 349528 Base64 characters in the JSON body.
        if (evidence->compressedReplay.size() <= kMaxReplayBytes) {
            post.wave = evidence->wave;
            post.rules = evidence->rules;
            post.replay = wire::EncodeBase64(evidence->compressedReplay);
        } else {
            log::Warn(
                "the run's replay is {} bytes compressed, more than a post carries; the "
                "score goes unverified",
                evidence->compressedReplay.size());
        }
    }
    PostSigned(path, wire::ToJson(post), {},
               [onSuccess = std::move(onSuccess),
                onFailure = std::move(onFailure)](const HttpResponse& response) {
                   if (response.ok()) {
                       if (onSuccess) {
                           onSuccess();
                       }
                   } else if (onFailure) {
                       onFailure(RefusalWords(response));
                   }
               });
}

void HttpBackendClient::ReadGlobalPage(const std::string& leaderboardId, SortOrder, int first,
                                       int last, PageDone onSuccess, Done onFailure) {
    // The server keeps one order, best first; the caller's own entry comes along when signed.
    std::string url = fmt::format("{}{}{}{}?first={}&last={}", baseUrl_, wire::kLeaderboardsPrefix,
                                  PathSegment(leaderboardId), wire::kEntriesSuffix, first, last);
    WhenSignedIn([this, url = std::move(url), onSuccess = std::move(onSuccess),
                  onFailure = std::move(onFailure)](const Credentials* credentials) mutable {
        // Null credentials are passed on, so after a failed sign-in the page is still requested,
        // just unsigned; PostSigned gives up in that case.
        Send(HttpRequest{"GET", std::move(url), {}, {}}, credentials,
             [onSuccess = std::move(onSuccess),
              onFailure = std::move(onFailure)](const HttpResponse& response) {
                 if (response.ok()) {
                     if (onSuccess) {
                         onSuccess(response.body);
                     }
                 } else if (onFailure) {
                     onFailure();
                 }
             });
    });
}

void HttpBackendClient::ReadEntryReplay(const std::string& leaderboardId,
                                        const std::string& playerId, BytesDone onSuccess,
                                        Failed onFailure) {
    // Anonymous: anyone may watch a ranked run, and no sign-in delays it.
    std::string url = fmt::format("{}{}{}{}/{}{}", baseUrl_, wire::kLeaderboardsPrefix,
                                  PathSegment(leaderboardId), wire::kEntriesSuffix,
                                  PathSegment(playerId), wire::kReplaySuffix);
    // With no credentials passed, a 401 here leaves the player's identity untouched.
    Send(HttpRequest{"GET", std::move(url), {}, {}}, nullptr,
         [onSuccess = std::move(onSuccess),
          onFailure = std::move(onFailure)](const HttpResponse& response) {
             if (response.ok()) {
                 if (onSuccess) {
                     onSuccess(response.body);
                 }
             } else if (onFailure) {
                 onFailure(response.status);
             }
         });
}

}  // namespace fg::online
