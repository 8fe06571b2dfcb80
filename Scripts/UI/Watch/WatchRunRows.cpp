/*
 * Remembers which player stands in each row of the global view and turns a tap into a fetch, then
 * a hand-over to the window. Score updates fill players_, OnFrame shows controls for the filled
 * rows, and Watch reads the tapped row's id. The reply arrives later through one of two callbacks,
 * each of which clears fetching_ before anything else is said or played.
 */
#include "Scripts/UI/Watch/WatchRunRows.h"

#include <chrono>
#include <utility>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr const char* kFetching = "Fetching the run...";
constexpr const char* kNoWindow = "Runs can be watched only in the game's window.";

}  // namespace

WatchRunRows::WatchRunRows() : requestReplay(&OnlineLeaderboardController::GetEntryReplay) {}

std::string WatchRunRows::FetchFailure(long status) {
    switch (status) {
        case 0:
            return "The server cannot be reached: try again later.";
        case 404:
        case 410:
            return "This run's replay is not kept any more.";
        case 429:
            return "Too many runs fetched: try again in a minute.";
        default:
            return "The run could not be fetched (error " + std::to_string(status) + ").";
    }
}

void WatchRunRows::OnCreated() {
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Subscribe(
        *this, [this](const LeaderboardDataDTO& data) {
            // Updates that arrive while another view is shown leave the ids as they were.
            if (Board == nullptr || !Board->globalShown()) {
                return;
            }
            for (std::size_t i = 0; i < players_.size(); ++i) {
                // Rows past the end of the data are blanked: with 3 entries, row 3 onwards holds
                // "", which hides its control and makes Watch refuse it.
                players_[i] = i < data.leaderboard.size() ? data.leaderboard[i].playerId : "";
            }
        });
}

void WatchRunRows::OnFrame() {
    bool global = Board != nullptr && Board->globalShown();
    for (std::size_t i = 0; i < RowControls.size(); ++i) {
        if (RowControls[i] != nullptr) {
            RowControls[i]->SetActive(global && !players_[i].empty());
        }
    }
}

void WatchRunRows::Watch(int row) {
    // The range check comes before the cast below, which would turn -1 into a huge index.
    if (fetching_ || row < 0 || row >= Leaderboard::kRows || Board == nullptr ||
        !Board->globalShown()) {
        return;
    }
    const std::string& player = players_[static_cast<std::size_t>(row)];
    if (player.empty() || !requestReplay) {
        return;
    }
    // Set before the request, so a callback that runs inside the call still clears it last.
    fetching_ = true;
    Say(kFetching);
    // The callbacks must not hold a strong pointer: it would keep the shared cell alive and lock()
    // would hand back a component already destroyed.
    std::weak_ptr<WatchRunRows*> self = self_;
    requestReplay(
        player,
        [self, asked = std::chrono::steady_clock::now()](std::string compressed) {
            std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - asked;
            log::Info("watch: fetched a run's replay, {} bytes, in {:.1f} ms", compressed.size(),
                      took.count());
            if (auto alive = self.lock()) {
                (*alive)->fetching_ = false;
                (*alive)->Play(compressed);
            }
        },
        [self](long status) {
            if (auto alive = self.lock()) {
                (*alive)->fetching_ = false;
                (*alive)->Say(FetchFailure(status));
            }
        });
}

void WatchRunRows::Play(const std::string& compressed) {
    const auto& watch = world().services().watchReplay;
    if (!watch) {
        Say(kNoWindow);
        return;
    }
    std::string problem = watch(compressed);
    // Accepted: the window switches to the run after this frame and back to this board.
    Say(problem);
}

void WatchRunRows::Say(const std::string& text) {
    if (Message == nullptr) {
        return;
    }
    Message->text = text;
    // Empty text hides the line, which also takes down the fetching notice once the window accepts
    // a run.
    Message->gameObject().SetActive(!text.empty());
}

}  // namespace fg
