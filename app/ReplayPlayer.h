#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/CommandLine.h"
#include "app/RunRecording.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class EventTrace;
class PreferenceStore;
class World;
}  // namespace fg

namespace fg::app {

// How a replayed run ended; the numbers are those of the run on screen at its last frame.
struct ReplayResult {
    bool played = false;
    std::string error;  // why it was not played
    bool gameOver = false;
    int score = 0;
    int wave = 0;
    std::string hero;
    long frames = 0;
    // With `HeadlessPlayback::endAtGameOver`: the replay's frames left unplayed after it.
    std::size_t framesAfterGameOver = 0;
    std::string report;  // the run's --report JSON; empty when no run was on screen
};

struct HeadlessPlayback {
    std::filesystem::path assets;  // the asset root (GameAssets.h)
    EventTrace* trace = nullptr;
    Options base;                       // the playback's own flags: size, screenshot
    std::function<void(World&)> atEnd;  // after the last frame, before the world goes
    // Stops at the frame that ends the run in game over instead of playing what follows.
    bool endAtGameOver = false;
};

// Plays a replay without a window or audio, as fast as it goes, on a profile of its own made
// from the replay's header. Needs no display: servers and tools call this.
ReplayResult PlayReplayHeadless(const Replay& replay, const HeadlessPlayback& playback);

// Reads the file first; another version or a damaged file is refused with `error` set.
ReplayResult PlayReplayFileHeadless(const std::filesystem::path& path,
                                    const HeadlessPlayback& playback);

// Starts the run a replay's setup describes: its scene, its bots and its summoned defenders,
// or the state it began from in the middle of a session, on a world whose profile already
// holds the replay's values.
bool StartReplayedRun(World& world, const ReplaySetup& setup);

}  // namespace fg::app
