/*
 * Splits a session into one replay per run. The world's onSceneBuild hook calls SceneBuilding,
 * which finishes the replay being taken and, for the run's scene, begins another; Record adds
 * frames in between. The world's services point at the replay inside current_, so that pointer is
 * set after each emplace and cleared with each reset. TakeEnded hands out finished runs along the
 * way, and Close ends the session.
 */
#include "app/RunRecorder.h"

#include <utility>

#include "Scripts/GameManager.h"
#include "Scripts/Online/DailyRunSession.h"
#include "app/RunRecording.h"
#include "app/Scenes.h"
#include "platform/core/World.h"

namespace fg::app {

RunRecorder::RunRecorder(World& world, const Options& options, ReplayHeader first)
    : world_(world), options_(options), sessionScene_(world.activeSceneName()) {
    current_.emplace();
    current_->header = std::move(first);
    world_.services().recording = &*current_;
    world_.onSceneBuild = [this](int buildIndex) { SceneBuilding(buildIndex); };
}

RunRecorder::~RunRecorder() {
    world_.onSceneBuild = nullptr;
    world_.services().recording = nullptr;
}

void RunRecorder::Record(const ReplayFrame& frame) {
    if (!current_ || currentClosed_) {
        return;
    }
    // Called before the frame is stepped, so a game over seen here came from the previous frame,
    // which is already stored. This frame and later ones are left out.
    if (const GameManager* run = GameManager::control) {
        currentHasRun_ = true;
        // The frame in which the fort fell was the run's last.
        if (run->isGameOver()) {
            currentClosed_ = true;
            return;
        }
    }
    current_->frames.push_back(frame);
}

void RunRecorder::Finish() {
    // A replay that saw a GameManager counts as a run: it is copied to lastRun_ for Close and
    // moved to ended_ for TakeEnded. Otherwise it is kept only if it is the first and no run came
    // before.
    if (current_ && currentHasRun_) {
        lastRun_ = *current_;
        ended_.push_back(std::move(*current_));
    } else if (current_ && !firstScene_ && !lastRun_) {
        firstScene_ = std::move(*current_);
    }
    current_.reset();
    currentHasRun_ = false;
    currentClosed_ = false;
    world_.services().recording = nullptr;
}

void RunRecorder::SceneBuilding(int buildIndex) {
    Finish();
    const std::string& scene = world_.sceneName(buildIndex);
    // A daily run draws from its day's seed afresh, so its state below is the same for every
    // player; the server checks the replay starts from it.
    std::optional<std::uint64_t> daily = DailyRunSession::SceneBuilding(scene == kRunScene);
    if (daily) {
        world_.random().Seed(*daily);
    }
    if (scene != kRunScene) {
        return;
    }
    // The daily seed has to be set before this, because the header stores the world's state,
    // random numbers included.
    current_.emplace();
    current_->header = LaterRunHeader(options_, world_, *world_.services().prefs, sessionScene_,
                                      scene, world_.State());

    world_.services().recording = &*current_;
}

std::vector<Replay> RunRecorder::TakeEnded() {
    return std::exchange(ended_, {});
}

// The last run is returned even if TakeEnded already gave it out, and it also stays in ended_ if
// not yet taken.
Replay RunRecorder::Close() {
    Finish();
    world_.onSceneBuild = nullptr;
    if (lastRun_) {
        return std::move(*lastRun_);
    }
    return firstScene_ ? std::move(*firstScene_) : Replay{};
}

}  // namespace fg::app
