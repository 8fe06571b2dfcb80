/*
 * Plays the game without a window, either as new runs at a fixed frame time or from a replay file.
 * RunHeadlessGame picks between the two; for a new run it builds the services and the world, and
 * RunHeadless loads the scene, steps it to its end and writes the report, recording and
 * screenshot. The services are locals that the world only points to, so their order of declaration
 * matters. Exit code 2 means the game could not be started or the replay not played, and 1 that a
 * trace, recording or screenshot failed.
 */
#include "app/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "Version.h"
#include "app/Bot.h"
#include "app/FrameDriver.h"
#include "app/PerkBot.h"
#include "app/PlayerSettings.h"
#include "app/ReplayPlayer.h"
#include "app/RunRecorder.h"
#include "app/RunRecording.h"
#include "app/RunReport.h"
#include "app/RunSetup.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/trace/EventTrace.h"
#include "platform/ui/Button.h"
#include "platform/util/Log.h"

namespace fg::app {

namespace {

// Used when neither --frames nor --until-game-over sets an end; at 60 frames a second it is ten
// seconds of game time.
constexpr int kHeadlessDefaultFrames = 600;

bool LoadFirstScene(World& world, const Options& options) {
    std::string scene = StartingScene(options);
    // An empty name means the first registered scene, loaded by index.
    if (scene.empty()) {
        return world.LoadScene(0);
    }
    if (!world.LoadScene(scene)) {
        log::Error("no scene named '{}'; scenes are: {}", scene, SceneNames(world));
        return false;
    }
    return true;
}

bool SaveScreenshot(const ScreenshotSaver& screenshot, World& world, const Options& options) {
    // Not asking for a screenshot counts as success, so the callers can turn the result straight
    // into an exit code.
    if (options.screenshot.empty()) {
        return true;
    }
    if (!screenshot) {
        log::Error("--screenshot: this build of the game has no renderer");
        return false;
    }
    return screenshot(world, options);
}

// Starts the next run as a player would: taps the game-over panel's replay button, a frame
// down and a frame up, and waits the frames the panel takes to let it be pressed.
bool PlayAgain(World& world, FrameDriver& driver, float frame) {
    constexpr int kFramesToWait = 600;
    // The caller comes here with a finished run, so this turns true only once a manager whose game
    // is not over is in control.
    auto newRun = [] { return GameManager::control && !GameManager::control->isGameOver(); };
    for (int i = 0; i < kFramesToWait && !newRun(); ++i) {
        auto* panel = world.FindComponent<GameOverUIManager>();
        auto* button =
            panel && panel->ReplayButton ? panel->ReplayButton->GetComponent<Button>() : nullptr;
        Input& input = world.input();
        // While the button is missing or not yet pressable, the input is left alone and the frame
        // just passes.
        if (button != nullptr && button->interactable()) {
            Rect r = button->ScreenRect();
            input.pointerPosition = {r.x + r.w / 2, r.y + r.h / 2};
            // Flips the pointer on each such frame. From up, held and pressed become true and
            // released false; on the next frame held and pressed become false and released true,
            // which completes the tap.
            input.pointerHeld = input.pointerPressed = !input.pointerHeld;
            input.pointerReleased = !input.pointerHeld;
        }
        driver.WorldFrame(frame, {});
    }
    if (!newRun()) {
        log::Error("--runs: the game-over panel's replay button started no new run");
        return false;
    }
    return true;
}

}  // namespace

bool StartScene(World& world, const Options& options) {
    if (!LoadFirstScene(world, options)) {
        return false;
    }
    // The bots are added only after the scene has loaded, so a failed load leaves none behind. The
    // perk bot also gets the run's seed.
    if (options.bot) {
        AddBot(world);
    }
    if (options.perks != PerkPick::None) {
        AddPerkBot(world, options.perks, options.seed);
    }
    return true;
}

bool RunIsOver(const Options& options) {
    // Without --until-game-over this is false even after the fort has fallen, and the run goes on
    // to its frame limit.
    return options.untilGameOver && GameManager::control && GameManager::control->isGameOver();
}

void PrintReport(const Options& options, World& world) {
    if (!options.report) {
        return;
    }
    if (!GameManager::control) {
        log::Error("--report: the scene '{}' has no run to report", world.activeSceneName());
        return;
    }
    std::printf("%s\n", RunReport(*GameManager::control, world.time().frameCount).c_str());
}

// Takes the times by value because it sorts them. With neither frames nor a first-frame time it
// prints nothing; otherwise it writes one JSON object, in which the optional figures appear only
// when given.
void PrintFrameTimes(std::FILE* out, std::vector<float> seconds,
                     std::optional<double> firstFrameSeconds, std::optional<DrawnFrames> drawn) {
    if (seconds.empty() && !firstFrameSeconds) {
        return;
    }
    double sum = 0;
    for (float s : seconds) {
        sum += s;
    }
    std::sort(seconds.begin(), seconds.end());
    // The sorted frame at a share of the way up; 0 when no frame was measured.
    auto ms = [&](std::size_t percent) {
        if (seconds.empty()) {
            return 0.0;
        }
        // With 200 frames, 99 percent picks index 198, and 100 percent gives 200, which is capped
        // at 199, the slowest frame.
        return 1000.0 * seconds[std::min(seconds.size() - 1, seconds.size() * percent / 100)];
    };
    double mean = seconds.empty() ? 0.0 : 1000 * sum / static_cast<double>(seconds.size());
    std::fprintf(out,
                 "{\"frames\":%zu,\"meanFrameMs\":%.2f,\"p99FrameMs\":%.2f,\"worstFrameMs\":%.2f",
                 seconds.size(), mean, ms(99), ms(100));
    if (firstFrameSeconds) {
        std::fprintf(out, ",\"startToFirstFrameMs\":%.1f", 1000 * *firstFrameSeconds);
    }
    if (drawn) {
        std::fprintf(out,
                     ",\"cpuMsPerFrame\":%.2f,\"fillsPerPixel\":%.2f,\"mostFillsPerPixel\":%.2f",
                     drawn->cpuMsPerFrame, drawn->fillsPerPixel, drawn->mostFillsPerPixel);
    }
    std::fprintf(out, "}\n");
}

// The caller's `trace` owns the file and the world gets only a plain pointer, so the caller must
// clear that pointer before `trace` goes away. Returns true when no trace was asked for, and false
// when the file could not be opened.
bool OpenTrace(const Options& options, World& world, std::unique_ptr<EventTrace>& trace) {
    if (options.trace.empty()) {
        return true;
    }
    trace = EventTrace::Open(options.trace);
    world.services().trace = trace.get();
    return trace != nullptr;
}

int RunHeadless(const Options& options, World& world, const ScreenshotSaver& screenshot) {
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    std::unique_ptr<EventTrace> trace;
    if (!OpenTrace(options, world, trace)) {
        return 1;
    }
    // Built before the scene starts, so it sees the preferences as they were before the run could
    // change them.
    ReplayHeader header = RecordingHeader(options, world, *world.services().prefs);
    // Defenders can be summoned only into a loaded scene, so the order of these two calls matters.
    if (!StartScene(world, options) || !SummonDefenders(world, options)) {
        return 2;
    }
    // Until the fort falls, a run has no end of its own: --frames still bounds it.
    long frames = options.frames >= 0     ? options.frames
                  : options.untilGameOver ? std::numeric_limits<long>::max()
                                          : kHeadlessDefaultFrames;
    // The lower bound of 1 keeps a zero or negative target rate from breaking the division; a
    // target of 60 gives steps of 1/60 second.
    const float frame = 1.0f / static_cast<float>(std::max(world.time().targetFrameRate, 1));
    // With --report, how long each frame's work took on this machine (the game's own clock
    // stays fixed, so the run is the same).
    std::vector<float> stepSeconds;
    // A run that goes online is recorded too: its post carries the replay the server verifies.
    std::optional<RunRecorder> recorder;
    if (!options.record.empty() || !options.backendUrl.empty()) {
        recorder.emplace(world, options, std::move(header));
    }
    FrameDriver driver(world, recorder ? &*recorder : nullptr);
    // Not reset between runs, so --frames limits all of them together. The extra frame after a
    // game over and the frames PlayAgain steps are not counted.
    long played = 0;
    for (int runsLeft = options.runs;;) {
        for (; played < frames && !RunIsOver(options) && !world.quitRequested(); ++played) {
            auto start = std::chrono::steady_clock::now();
            driver.WorldFrame(frame, {});
            if (options.report) {
                stepSeconds.push_back(
                    std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
            }
        }
        // The inner loop stopped at the frame limit or a quit request, so there is no finished run
        // to follow with another.
        if (!RunIsOver(options)) {
            break;
        }
        // The game-over panel opened in that frame; its components start in the next one.
        driver.WorldFrame(frame, {});
        // The count is checked first, so the last run is not followed by a tap: with --runs 3 the
        // button is pressed for the second and third runs only.
        if (--runsLeft == 0 || !PlayAgain(world, driver, frame)) {
            break;
        }
    }
    // On stderr: stdout keeps the report alone, the same for every run of a seed and for the
    // run's replay.
    if (options.report) {
        PrintFrameTimes(stderr, std::move(stepSeconds));
    }
    PrintReport(options, world);
    // The world outlives this function, while the trace is destroyed on return.
    world.services().trace = nullptr;
    if (recorder) {
        // The recorder may be here only for the online post, so the file is written just when
        // --record names one.
        Replay kept = recorder->Close();
        if (!options.record.empty() && !WriteReplayFile(options.record, kept)) {
            return 1;
        }
    }
    return SaveScreenshot(screenshot, world, options) ? 0 : 1;
}

int PlayReplayWithoutWindow(const Replay& replay, const Options& options,
                            const std::filesystem::path& assets,
                            const ScreenshotSaver& screenshot) {
    std::unique_ptr<EventTrace> trace;
    // The file is opened only when asked for; otherwise the playback below gets a null trace.
    if (!options.trace.empty() && !(trace = EventTrace::Open(options.trace))) {
        return 1;
    }
    // Starts true so that a screenshot counts as failed only if the callback below ran and could
    // not save it. It is read after the playback, once the replay is known to have played.
    bool shotSaved = true;
    HeadlessPlayback playback{assets, trace.get(), options, [&](World& world) {
                                  PrintReport(options, world);
                                  shotSaved = SaveScreenshot(screenshot, world, options);
                              }};
    ReplayResult result = PlayReplayHeadless(replay, playback);
    if (!result.played) {
        log::Error("cannot play the replay {}: {}", options.replay, result.error);
        return 2;
    }
    return shotSaved ? 0 : 1;
}

int RunHeadlessGame(const Options& options, const std::filesystem::path& assets,
                    const HeadlessExtras& extras) {
    // A replay is handled before the rest, so --backend is not looked at and no player settings or
    // profile are opened here.
    if (!options.replay.empty()) {
        ReplayReadResult read = ReadReplayFile(options.replay, kVersion);
        // The header's settings are checked only if the file could be read. Just the error is used
        // here; the playback gets the original options.
        std::string error =
            read.ok() ? SetupFromReplay(read.replay.header, options).error : read.message;
        if (!error.empty()) {
            log::Error("cannot play the replay {}: {}", options.replay, error);
            return 2;
        }
        return PlayReplayWithoutWindow(read.replay, options, assets, extras.screenshot);
    }
    // Refused before the profile is opened or a world is built.
    if (!options.backendUrl.empty() && !extras.goOnline) {
        log::Error("--backend: this build of the game does not go online");
        return 2;
    }
    // Declared before the world, so they outlive every object that refers to them.
    const SettingsFile settings = ReadPlayerSettings();
    SilentSoundOutput audio(MakeGameSoundBank());
    PreferenceStore prefs = options.profileDir.empty() ? PreferenceStore::OpenDefault()
                                                       : PreferenceStore(options.profileDir);
    SkeletonDataCache skeletons(assets);
    World world(options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    world.services().settings = &settings;
    // RunHeadless loads its scene by name or index, so the scenes must be registered before it is
    // called.
    RegisterScenes(world);
    // Declared after the world: it leaves first, and the world never steps again by then.
    std::shared_ptr<void> online =
        extras.goOnline ? extras.goOnline(world, options, prefs) : nullptr;
    // `online` is not passed on, but holding it here keeps the connection object alive for the
    // whole run.
    return RunHeadless(options, world, extras.screenshot);
}

}  // namespace fg::app
