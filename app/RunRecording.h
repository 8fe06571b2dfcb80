#pragma once

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/core/Math.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class PreferenceStore;
class World;
}  // namespace fg

namespace fg::app {

// A replay's header for the run `options` starts in `world`: the seed, the scene, the bots, the
// defenders summoned, the screen size and the profile values a run reads.
ReplayHeader RecordingHeader(const Options& options, const World& world,
                             const PreferenceStore& prefs);

struct ReplaySetup {
    Options options;
    Vec2 screenSize{};
    std::string error;  // set when the header cannot be played
};

// `base` with the run's settings taken from the header; the playback's own flags (trace,
// report, window, screenshot) stay.
ReplaySetup SetupFromReplay(const ReplayHeader& header, Options base);

// Stores the header's profile values, so the replayed run reads what the recorded one read.
void ApplyReplayProfile(PreferenceStore& prefs, const std::vector<ReplayProfileValue>& values);

}  // namespace fg::app
