#include "app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/FastForward.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "Version.h"
#include "app/Bot.h"
#include "app/FrameDriver.h"
#include "app/OnlineSetup.h"
#include "app/PerkBot.h"
#include "app/ReplayArchive.h"
#include "app/ReplayPlayer.h"
#include "app/RunRecorder.h"
#include "app/RunRecording.h"
#include "app/RunReport.h"
#include "app/RunSetup.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/os/ProcessClock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DrawList.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/RasterPrefetch.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayFile.h"
#include "platform/trace/EventTrace.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/util/Log.h"
#include "platform/window/Window.h"

namespace fg::app {

namespace {

constexpr Color kLetterbox = Color::Rgb(0x101c2c);
constexpr int kHeadlessDefaultFrames = 600;
constexpr float kLongestFrame = 0.1f;  // a stall longer than this is not simulated in full
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

std::string AssetRoot() {
    return std::string(FG_SOURCE_DIR) + "/assets";
}

PreferenceStore OpenProfile(const Options& options) {
    return options.profileDir.empty() ? PreferenceStore::OpenDefault()
                                      : PreferenceStore(options.profileDir);
}

bool LoadFirstScene(World& world, const Options& options) {
    std::string scene = StartingScene(options);
    if (scene.empty()) {
        return world.LoadScene(0);
    }
    if (!world.LoadScene(scene)) {
        log::Error("no scene named '{}'; scenes are: {}", scene, SceneNames(world));
        return false;
    }
    return true;
}

bool StartScene(World& world, const Options& options) {
    if (!LoadFirstScene(world, options)) {
        return false;
    }
    if (options.bot) {
        AddBot(world);
    }
    if (options.perks != PerkPick::None) {
        AddPerkBot(world, options.perks, options.seed);
    }
    return true;
}

void DrawFrame(World& world, Renderer& renderer) {
    renderer.DrawFrame(kLetterbox, [&] {
        DrawWorld(renderer, world);
        DrawCanvas(world, renderer);
    });
}

bool SaveScreenshot(World& world, const Options& options) {
    auto renderer = Renderer::Offscreen(options.width, options.height, AssetRoot());
    if (!renderer) {
        return false;
    }
    DrawFrame(world, *renderer);
    if (!renderer->SavePng(options.screenshot)) {
        return false;
    }
    std::printf("screenshot: %s (%dx%d)\n", options.screenshot.c_str(), options.width,
                options.height);
    return true;
}

bool RunIsOver(const Options& options) {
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

// How steady the frame rate was: mean, 99th percentile and worst frame, in milliseconds; in a
// window also how long the process took to present its first frame, the first that takes input.
void PrintFrameTimes(std::FILE* out, std::vector<float> seconds,
                     std::optional<double> firstFrameSeconds = std::nullopt) {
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
        return 1000.0 * seconds[std::min(seconds.size() - 1, seconds.size() * percent / 100)];
    };
    double mean = seconds.empty() ? 0.0 : 1000 * sum / static_cast<double>(seconds.size());
    std::fprintf(out,
                 "{\"frames\":%zu,\"meanFrameMs\":%.2f,\"p99FrameMs\":%.2f,\"worstFrameMs\":%.2f",
                 seconds.size(), mean, ms(99), ms(100));
    if (firstFrameSeconds) {
        std::fprintf(out, ",\"startToFirstFrameMs\":%.1f", 1000 * *firstFrameSeconds);
    }
    std::fprintf(out, "}\n");
}

// --trace: the run's events go to the file while the world runs.
bool OpenTrace(const Options& options, World& world, std::unique_ptr<EventTrace>& trace) {
    if (options.trace.empty()) {
        return true;
    }
    trace = EventTrace::Open(options.trace);
    world.services().trace = trace.get();
    return trace != nullptr;
}

// Starts the next run as a player would: taps the game-over panel's replay button, a frame
// down and a frame up, and waits the frames the panel takes to let it be pressed.
bool PlayAgain(World& world, FrameDriver& driver, float frame) {
    constexpr int kFramesToWait = 600;
    auto newRun = [] { return GameManager::control && !GameManager::control->isGameOver(); };
    for (int i = 0; i < kFramesToWait && !newRun(); ++i) {
        auto* panel = world.FindComponent<GameOverUIManager>();
        auto* button =
            panel && panel->ReplayButton ? panel->ReplayButton->GetComponent<Button>() : nullptr;
        Input& input = world.input();
        if (button != nullptr && button->interactable()) {
            Rect r = button->ScreenRect();
            input.pointerPosition = {r.x + r.w / 2, r.y + r.h / 2};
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

int RunHeadless(const Options& options, World& world) {
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    std::unique_ptr<EventTrace> trace;
    if (!OpenTrace(options, world, trace)) {
        return 1;
    }
    ReplayHeader header = RecordingHeader(options, world, *world.services().prefs);
    if (!StartScene(world, options) || !SummonDefenders(world, options)) {
        return 2;
    }
    // Until the fort falls, a run has no end of its own: --frames still bounds it.
    long frames = options.frames >= 0     ? options.frames
                  : options.untilGameOver ? std::numeric_limits<long>::max()
                                          : kHeadlessDefaultFrames;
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
        if (!RunIsOver(options)) {
            break;
        }
        // The game-over panel opened in that frame; its components start in the next one.
        driver.WorldFrame(frame, {});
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
    world.services().trace = nullptr;
    if (recorder) {
        Replay kept = recorder->Close();
        if (!options.record.empty() && !WriteReplayFile(options.record, kept)) {
            return 1;
        }
    }
    if (!options.screenshot.empty() && !SaveScreenshot(world, options)) {
        return 1;
    }
    return 0;
}

// --replay without a window: as fast as it goes, with the trace and report of the run it plays.
int PlayReplayWithoutWindow(const Replay& replay, const Options& options) {
    std::unique_ptr<EventTrace> trace;
    if (!options.trace.empty() && !(trace = EventTrace::Open(options.trace))) {
        return 1;
    }
    bool shotSaved = true;
    HeadlessPlayback playback{trace.get(), options, [&](World& world) {
                                  PrintReport(options, world);
                                  shotSaved =
                                      options.screenshot.empty() || SaveScreenshot(world, options);
                              }};
    ReplayResult result = PlayReplayHeadless(replay, playback);
    if (!result.played) {
        log::Error("cannot play the replay {}: {}", options.replay, result.error);
        return 2;
    }
    return shotSaved ? 0 : 1;
}

// Keeps each ended run among the last runs.
void ArchiveRuns(const std::vector<Replay>& runs) {
    if (runs.empty()) {
        return;
    }
    auto dir = ReplayArchiveDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (!dir) {
        log::Warn("neither XDG_STATE_HOME nor HOME is set, so this run's replay is not kept");
        return;
    }
    for (const Replay& run : runs) {
        ArchiveReplay(*dir, run);
    }
}

// Windowed starts load the pictures earlier starts rasterised; headless runs (bots, tests) neither
// read nor fill the player's cache.
struct RasterCache {
    std::unique_ptr<RasterDiskCache> disk;
    std::unique_ptr<RasterPrefetch> prefetch;
};

RasterCache OpenRasterCache() {
    auto dir =
        RasterDiskCache::DefaultDirectory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    if (!dir) {
        log::Warn(
            "neither XDG_CACHE_HOME nor HOME is set, so pictures are rasterised at every "
            "start");
        return {};
    }
    RasterCache cache;
    cache.disk = std::make_unique<RasterDiskCache>(*dir);
    cache.prefetch =
        std::make_unique<RasterPrefetch>(AssetRoot(), *cache.disk, cache.disk->PreviousUses());
    return cache;
}

// Keeps the window's text input switched on exactly while an input field is being edited.
void FollowEditingField(World& world) {
    auto* events = world.FindComponent<UiEventSystem>();
    bool editing = events != nullptr && events->textInput() != nullptr;
    if (editing && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
    } else if (!editing && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

// A windowed run plays live input and records it, or plays a replay at its own pace.
int RunWindowed(const Options& options, World& world, const Replay* replay,
                const ReplaySetup* replaySetup, RasterCache rasters) {
    // Without --size the window opens at 1280x720, or smaller where the desktop is.
    auto window = Window::Open(replay ? "Floeguard (replay)" : "Floeguard",
                               options.sizeGiven ? options.width : kWindowWidth,
                               options.sizeGiven ? options.height : kWindowHeight,
                               !replay && !options.sizeGiven);
    if (!window) {
        log::Error("run with --headless where there is no display");
        return 1;
    }
    auto renderer = Renderer::ForWindow(window->handle(), AssetRoot());
    if (!renderer) {
        return 1;
    }
    renderer->Textures().UseDiskCache(std::move(rasters.disk), std::move(rasters.prefetch));
    // Only now: SDL's subsystems must not start on two threads at once.
    AudioDevice& audio = *world.services().audio;
    audio.OpenInBackground();
    std::unique_ptr<EventTrace> trace;
    if (!OpenTrace(options, world, trace)) {
        return 1;
    }
    world.SetScreenSize(
        replay ? Vec2{static_cast<float>(options.width), static_cast<float>(options.height)}
               : renderer->OutputSize());
    std::string typed;
    window->onTextInput = [&typed](const std::string& text) { typed += text; };
    ReplayHeader header;
    if (!replay) {
        header = RecordingHeader(options, world, *world.services().prefs);
    }
    bool started = replay ? StartReplayedRun(world, *replaySetup)
                          : StartScene(world, options) && SummonDefenders(world, options);
    if (!started) {
        return 2;
    }

    std::optional<RunRecorder> recorder;
    if (!replay) {
        recorder.emplace(world, options, std::move(header));
    }
    FrameDriver driver(world, recorder ? &*recorder : nullptr);
    Input viewer;  // a replay's viewer only speeds it up; the world sees the recorded input
    int viewerSpeed = 1;
    std::size_t nextReplayFrame = 0;
    bool replayLeft = true;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    std::vector<float> frameSeconds;
    std::optional<double> firstFrameSeconds;
    while (!window->closeRequested() && !world.quitRequested() && replayLeft &&
           !RunIsOver(options) && (options.frames < 0 || frames < options.frames)) {
        window->PumpEvents(replay ? viewer : world.input());
        audio.AdoptOpenedOutput();
        Uint64 now = SDL_GetPerformanceCounter();
        auto elapsed = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (frames > 0) {
            frameSeconds.push_back(elapsed);
        }
        if (window->minimized()) {
            continue;  // the game waits while hidden
        }
        if (replay) {
            if (viewer.LetterDown('f')) {
                viewerSpeed = viewerSpeed % FastForward::kFastest + 1;
            }
            viewer.ClearEdges();
            replayLeft = driver.ReplayDisplayFrame(replay->frames, nextReplayFrame, viewerSpeed);
        } else {
            world.SetScreenSize(renderer->OutputSize());
            driver.DisplayFrame(QuantizeFrameSeconds(std::min(elapsed, kLongestFrame)),
                                std::exchange(typed, {}));
            ArchiveRuns(recorder->TakeEnded());
        }
        typed.clear();
        FollowEditingField(world);
        DrawFrame(world, *renderer);
        renderer->Present();
        if (frames == 0) {
            firstFrameSeconds = SecondsSinceProcessStart();
        }
        ++frames;
        // Without vsync, hold the frame rate at the target instead of spinning.
        double frameBudget = 1.0 / std::max(world.time().targetFrameRate, 1);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        if (spent < frameBudget - 0.002) {
            SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000));
        }
    }
    if (options.report) {
        PrintFrameTimes(stdout, frameSeconds, firstFrameSeconds);
        PrintReport(options, world);
    }
    world.services().trace = nullptr;
    if (recorder) {
        // --record keeps the last run; every run is kept among the last runs.
        Replay kept = recorder->Close();
        ArchiveRuns(recorder->TakeEnded());
        if (!options.record.empty() && !WriteReplayFile(options.record, kept)) {
            return 1;
        }
    }
    if (!options.screenshot.empty()) {
        // The last frame once more, however the run ended: nothing has moved since it was shown.
        DrawFrame(world, *renderer);
        if (!renderer->SavePng(options.screenshot)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int Run(const Options& commandLine) {
    Options options = commandLine;
    std::optional<Replay> replay;
    ReplaySetup replaySetup;
    if (!commandLine.replay.empty()) {
        ReplayReadResult read = ReadReplayFile(commandLine.replay, kVersion);
        if (read.ok()) {
            replaySetup = SetupFromReplay(read.replay.header, commandLine);
        }
        if (!read.ok() || !replaySetup.error.empty()) {
            log::Error("cannot play the replay {}: {}", commandLine.replay,
                       read.ok() ? replaySetup.error : read.message);
            return 2;
        }
        if (commandLine.headless) {
            return PlayReplayWithoutWindow(read.replay, commandLine);
        }
        options = replaySetup.options;
        options.width = static_cast<int>(replaySetup.screenSize.x);
        options.height = static_cast<int>(replaySetup.screenSize.y);
        replay = std::move(read.replay);
    }
    // The pictures a window's first frame needs load meanwhile, as far as earlier starts know them.
    RasterCache rasters = options.headless ? RasterCache{} : OpenRasterCache();
    // Declared before the world, so it outlives every object that plays through it. A window's
    // sound opens while its first frame is made; until then a song asked for waits.
    AudioDevice audio(MakeGameSoundBank(),
                      options.headless ? AudioOutput::Silent : AudioOutput::Background);
    // A replay never touches the player's profile: it plays on the values it carries.
    PreferenceStore prefs = replay ? PreferenceStore::OpenInMemory() : OpenProfile(options);
    if (replay) {
        ApplyReplayProfile(prefs, replay->header.profile);
    }
    SkeletonDataCache skeletons(AssetRoot());
    World world(options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    RegisterScenes(world);
    // Declared after the world: it leaves first, and the world never steps again by then. A
    // replay never goes online: its score was posted when it was played.
    std::unique_ptr<OnlineServices> online =
        replay ? nullptr : StartOnlineServices(world, options, prefs);
    return options.headless ? RunHeadless(options, world)
                            : RunWindowed(options, world, replay ? &*replay : nullptr, &replaySetup,
                                          std::move(rasters));
}

}  // namespace fg::app
