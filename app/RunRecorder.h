#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class World;
}

namespace fg::app {

// Keeps a replay for each run of a session. The session's first scene is recorded from the
// world's start; every later build of the run's scene begins a new replay that carries the
// world's state at that moment, and a replay takes no frame after the one its run ended in.
// A daily run armed in the menu (DailyRunSession) has the world's random numbers seeded with its
// day's seed just before its scene is built, so the world state its replay carries shows it.
class RunRecorder {
  public:
    // After the first scene has started; `first` is the header taken before it was built.
    RunRecorder(World& world, const Options& options, ReplayHeader first);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // A world frame about to be stepped.
    void Record(const ReplayFrame& frame);

    // The replay being taken; none while a scene other than the run's is shown.
    const Replay* current() const { return current_ ? &*current_ : nullptr; }
    // The replays of runs that ended since the last call (a later scene began), oldest first.
    std::vector<Replay> TakeEnded();
    // Ends the session's recording: the run on screen joins the ended ones. Returns the last
    // run's replay, or the first scene's when no run was played.
    Replay Close();

  private:
    void SceneBuilding(int buildIndex);
    void Finish();

    World& world_;
    Options options_;
    std::string sessionScene_;
    std::optional<Replay> current_;
    bool currentHasRun_ = false;
    bool currentClosed_ = false;
    std::optional<Replay> firstScene_;  // the first scene's, when it held no run
    std::optional<Replay> lastRun_;
    std::vector<Replay> ended_;
};

}  // namespace fg::app
