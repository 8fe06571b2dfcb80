/*
 * Keeps at most one watched run open and passes frames and drawing to it; with none open, both
 * calls do nothing.
 */
#include "app/RunWatcher.h"

#include "platform/util/Log.h"

namespace fg::app {

std::string RunWatcher::Offer(std::string_view compressed) {
    if (watched_) {
        return "A run is being watched already.";
    }
    // Taken before Open, so the logged wait includes unpacking and setting up the run.
    auto arrived = std::chrono::steady_clock::now();
    std::string problem;
    watched_ = WatchedRun::Open(compressed, services_, problem);
    if (watched_) {
        // Input left from an earlier watched run must not reach this one.
        viewer_ = Input{};
        arrived_ = arrived;
    }
    return problem;
}

void RunWatcher::Frame(Vec2 screen, float frameSeconds) {
    if (!watched_) {
        return;
    }
    bool stays = watched_->Frame(viewer_, screen, frameSeconds);
    // A press counts for one frame; kept, it would act again on the next.
    viewer_.ClearEdges();
    if (!stays) {
        watched_.reset();
    }
}

void RunWatcher::Draw(Renderer& renderer, Color clear) {
    if (!watched_) {
        return;
    }
    watched_->Draw(renderer, clear);
    if (arrived_) {
        std::chrono::duration<double, std::milli> waited =
            std::chrono::steady_clock::now() - *arrived_;
        log::Info("watch: the run's first frame was drawn {:.1f} ms after its replay arrived",
                  waited.count());
        arrived_.reset();
    }
}

}  // namespace fg::app
