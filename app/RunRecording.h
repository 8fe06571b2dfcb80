#pragma once

#include <string>
#include <vector>

#include <optional>
#include "app/CommandLine.h"

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class PreferenceStore;
}  // namespace fg

namespace fg::app {

// A replay's header for the run `options` starts in `world`: the seed, the scene, the bots, the
// defenders summoned, the screen size and the profile values a run reads.
ReplayHeader RecordingHeader(const Options& options, const World& world,
                             const PreferenceStore& prefs);

// The header of a run that begins in the middle of a session, in `runScene`, from `state`:
// besides the run's settings and profile it names the scene the session began in (whose build
// made the objects kept across scenes) and the world's state. Defenders summoned at the
// session's start belong to its first run only.
ReplayHeader LaterRunHeader(const Options& options, const World& world,
                            const PreferenceStore& prefs, const std::string& sessionScene,
                            const std::string& runScene, const WorldState& state);

// The world state as a header setting, and back; none when the text is not one.
std::string FormatWorldState(const WorldState& state);
std::optional<WorldState> ParseWorldState(std::string_view text);

struct ReplaySetup {
    Options options;
    Vec2 screenSize{};
    // For a run that began in the middle of a session: the session's first scene and the
    // world's state when the run's scene was built.
    std::string sessionScene;
    std::optional<WorldState> start;
    std::string error;  // set when the header cannot be played
};

// `base` with the run's settings taken from the header; the playback's own flags (trace,
// report, window, screenshot) stay.
ReplaySetup SetupFromReplay(const ReplayHeader& header, Options base);

// Stores the header's profile values, so the replayed run reads what the recorded one read.
void ApplyReplayProfile(PreferenceStore& prefs, const std::vector<ReplayProfileValue>& values);

}  // namespace fg::app
