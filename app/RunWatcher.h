#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/WatchedRun.h"
#include "platform/input/Input.h"

namespace fg {
class Renderer;
}

namespace fg::app {

// Hands the window to a run watched from the score board and back to the player's own world
// when the viewer leaves it. The player's world is not stepped meanwhile: it waits where the
// viewer left it.
class RunWatcher {
  public:
    explicit RunWatcher(WatchServices services) : services_(services) {}

    // The world's watchReplay service: opens the run, which takes the window from the next
    // displayed frame; otherwise returns why not, in the player's words.
    std::string Offer(std::string_view compressed);

    bool watching() const { return watched_ != nullptr; }
    // Where the window's events go while watching.
    Input& viewer() { return viewer_; }
    // One displayed frame of the watched run; once the viewer goes back it is closed and
    // watching() is false.
    void Frame(Vec2 screen, float frameSeconds);
    void Draw(Renderer& renderer, Color clear);

  private:
    WatchServices services_;
    std::unique_ptr<WatchedRun> watched_;
    Input viewer_;
    // When the shown run's replay arrived, until its first frame is drawn (for the log).
    std::optional<std::chrono::steady_clock::time_point> arrived_;
};

}  // namespace fg::app
