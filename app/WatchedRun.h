#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/FrameDriver.h"
#include "app/RunRecording.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/online/Analytics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class EventTrace;
class GameManager;
class Renderer;
class SkeletonDataCache;
class WatchControls;
}  // namespace fg

namespace fg::app {

struct WatchServices {
    SkeletonDataCache* skeletons = nullptr;
    EventTrace* trace = nullptr;  // the watched run's events, when a test follows them
};

// A ranked run from the score board, watched in the window. It plays on a world of its own,
// on the profile values its replay carries, offline and silent, so nothing of it reaches the
// watcher's profile, board or the server; the controls live in a second world over it, so the
// run's world holds exactly what its recording's did and ends the same way.
class WatchedRun {
  public:
    // Nothing, with `problem` set in the player's words, when the download cannot be played.
    static std::unique_ptr<WatchedRun> Open(std::string_view compressed,
                                            const WatchServices& services, std::string& problem);
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

    // One displayed frame on a screen of `screen` pixels: the viewer's input works the
    // controls, and the run plays on at their pace. False once the viewer asked to go back.
    bool Frame(const Input& viewer, Vec2 screen, float frameSeconds);
    // The run as it stands, with the controls over it.
    void Draw(Renderer& renderer, Color clear);

    World& run() { return run_; }
    World& controlsWorld() { return controlsWorld_; }
    WatchControls& controls() { return *controls_; }
    bool ended() const { return ended_; }

  private:
    WatchedRun(Replay replay, ReplaySetup setup, const WatchServices& services);
    std::string EndLine() const;

    Replay replay_;
    ReplaySetup setup_;
    // Where the watched run's analytics events go: nowhere, while it lives.
    struct DroppedEvents : analytics::Service {
        void Start(const analytics::InitializationOptions&) override {}
        void Record(std::string_view, analytics::Parameters) override {}
    };

    // The watcher's own run controller and board link, which the watched run's would replace.
    GameManager* outerRun_;
    std::weak_ptr<online::BackendClient> outerBackend_;
    DroppedEvents droppedEvents_;
    analytics::ScopedService muted_{droppedEvents_};  // before the run's world, and after it
    SilentSoundOutput audio_;
    PreferenceStore prefs_;
    World run_;
    FrameDriver driver_;
    World controlsWorld_;
    WatchControls* controls_ = nullptr;
    std::size_t next_ = 0;
    bool ended_ = false;
    bool settled_ = false;  // the step after the last frame, as the recorded run had, is done
};

}  // namespace fg::app
