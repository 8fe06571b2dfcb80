/*
 * Passes leaderboard requests to the world's backend client and turns its answers into events or
 * callbacks. Creating a controller stores the client in a static weak pointer, which the static
 * methods lock for each request, so they need no controller instance. Score pages and refusals go
 * to per-thread events, while replays go directly to the caller's callbacks.
 */
#include "Scripts/Online/OnlineLeaderboardController.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"

namespace fg {

namespace {

// A text as a JSON string, quotes included. The game only passes its fixed name and hero
// codes, which come out exactly as they are; anything else still makes valid JSON.
std::string Quoted(const std::string& text) {
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // would throw. Quotes inside the text are escaped, so they cannot end the string early.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void OnlineLeaderboardController::OnCreated() {
    Backend = world().services().backend;
    if (auto backend = Backend.lock()) {
        // Initialisation comes before the sign-in, whose outcome is ignored either way.
        backend->Initialize();
        backend->SignInAnonymously([] {}, [] {});
    }
}

std::string OnlineLeaderboardController::ExtraData(const std::string& name,
                                                   const std::string& characterCode) {
    // Doubled braces are fmt's escape for literal ones. The placeholders have no quotes around
    // them because Quoted supplies them.
    return fmt::format(R"({{"name": {}, "characterCode": {}}})", Quoted(name),
                       Quoted(characterCode));
}

void OnlineLeaderboardController::SubmitScoreToLeaderboard(std::int64_t score,
                                                           const std::string& name,
                                                           const std::string& characterCode) {
    if (auto backend = Backend.lock()) {
        backend->PostScore(std::string(LeaderboardId), score, ExtraData(name, characterCode), {},
                           [](const std::string& why) {
                               // An empty reason means there is nothing to tell the player, so no
                               // event is raised.
                               if (!why.empty()) {
                                   ScorePostRefusedEvent().Invoke(why);
                               }
                           });
    }
}

void OnlineLeaderboardController::GetLeaderboardScores(int startIndex, int endIndex) {
    auto backend = Backend.lock();
    if (!backend) {
        return;
    }
    backend->ReadGlobalPage(
        std::string(LeaderboardId), online::SortOrder::HighToLow, startIndex, endIndex,
        [](const std::string& json) {
            // A page that does not parse is a failed page: nothing is raised.
            if (auto page = wire::ParseLeaderboardResponse(json)) {
                // The page lives only until this handler returns; listeners that need the rows
                // later must copy them.
                GlobalScoresUpdatedEvent().Invoke(page->data);
            }
        },
        [] {});
}

void OnlineLeaderboardController::GetEntryReplay(
    const std::string& playerId, std::function<void(std::string compressed)> onReplay,
    std::function<void(long status)> onFailure) {
    auto backend = Backend.lock();
    if (!backend) {
        if (onFailure) {
            // Called before GetEntryReplay returns, so callers must be ready for an immediate
            // failure.
            onFailure(0);
        }
        return;
    }
    backend->ReadEntryReplay(std::string(LeaderboardId), playerId, std::move(onReplay),
                             std::move(onFailure));
}

Event<const LeaderboardDataDTO&>& OnlineLeaderboardController::GlobalScoresUpdatedEvent() {
    // Created on first use, one per thread: a listener hears only what is raised on the thread
    // where it subscribed.
    static thread_local Event<const LeaderboardDataDTO&> event;
    return event;
}

Event<const std::string&>& OnlineLeaderboardController::ScorePostRefusedEvent() {
    static thread_local Event<const std::string&> event;
    return event;
}

}  // namespace fg
