#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "platform/replay/ReplayFile.h"

namespace fg {
class EventTrace;
class PreferenceStore;
class World;
}  // namespace fg

namespace fg::app {

// Draws the world's last frame into options.screenshot; empty in a build without a renderer.
using ScreenshotSaver = std::function<bool(World& world, const Options& options)>;

// Takes the run online (--backend) for as long as what it returns is kept; empty in a build that
// does not go online.
using OnlineStarter =
    std::function<std::shared_ptr<void>(World& world, const Options&, const PreferenceStore&)>;

// What the headless game can do beyond the core in a full build.
struct HeadlessExtras {
    ScreenshotSaver screenshot;
    OnlineStarter goOnline;
};

// The game without a window: a run as the options say, or --replay played through. Returns the
// process exit code.
int RunHeadlessGame(const Options& options, const std::filesystem::path& assets,
                    const HeadlessExtras& extras);

// Loads the starting scene and adds the bots the options ask for.
bool StartScene(World& world, const Options& options);
// --until-game-over: the fort has fallen.
bool RunIsOver(const Options& options);
// --report: the run's numbers as JSON on stdout.
void PrintReport(const Options& options, World& world);
// What a window's frames after its first cost: processor time of the whole process (the
// rasteriser's threads too) per frame, and the pixels filled over the output's, on average and
// at most.
struct DrawnFrames {
    double cpuMsPerFrame = 0;
    double fillsPerPixel = 0;
    double mostFillsPerPixel = 0;
};
// How steady the frame rate was: mean, 99th percentile and worst frame, in milliseconds; in a
// window also how long the process took to present its first frame, the first that takes input,
// and what its frames cost.
void PrintFrameTimes(std::FILE* out, std::vector<float> seconds,
                     std::optional<double> firstFrameSeconds = std::nullopt,
                     std::optional<DrawnFrames> drawn = std::nullopt);
// --trace: the run's events go to the file while the world runs.
bool OpenTrace(const Options& options, World& world, std::unique_ptr<EventTrace>& trace);

// A run without a window, at a fixed frame time, for --frames or until game over. Returns the
// process exit code.
int RunHeadless(const Options& options, World& world, const ScreenshotSaver& screenshot);

// --replay without a window: as fast as it goes, with the trace and report of the run it plays.
int PlayReplayWithoutWindow(const Replay& replay, const Options& options,
                            const std::filesystem::path& assets, const ScreenshotSaver& screenshot);

}  // namespace fg::app
