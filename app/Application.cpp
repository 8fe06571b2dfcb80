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
#include "Version.h"
#include "app/Bot.h"
#include "app/FrameDriver.h"
#include "app/OnlineSetup.h"
#include "app/PerkBot.h"
#include "app/ReplayArchive.h"
#include "app/ReplayPlayer.h"
#include "app/RunRecording.h"
#include "app/RunReport.h"
#include "app/RunSetup.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/os/FrameLoop.h"
#include "platform/os/ProcessClock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DrawList.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/RasterPrefetch.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayFile.h"
#include "platform/trace/EventTrace.h"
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

int RunHeadless(const Options& options, World& world) {
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    std::unique_ptr<EventTrace> trace;
    if (!OpenTrace(options, world, trace)) {
        return 1;
    }
    Replay recording;
    recording.header = RecordingHeader(options, world, *world.services().prefs);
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
    const bool recorded = !options.record.empty() || !options.backendUrl.empty();
    FrameDriver driver(world, recorded ? &recording : nullptr);
    if (recorded) {
        world.services().recording = &recording;
    }
    for (long i = 0; i < frames && !RunIsOver(options) && !world.quitRequested(); ++i) {
        auto start = std::chrono::steady_clock::now();
        driver.WorldFrame(frame, {});
        if (options.report) {
            stepSeconds.push_back(
                std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (RunIsOver(options)) {
        // The game-over panel opened in that frame; its components start in the next one.
        driver.WorldFrame(frame, {});
    }
    // On stderr: stdout keeps the report alone, the same for every run of a seed and for the
    // run's replay.
    if (options.report) {
        PrintFrameTimes(stderr, std::move(stepSeconds));
    }
    PrintReport(options, world);
    world.services().trace = nullptr;
    world.services().recording = nullptr;
    if (!options.record.empty() && !WriteReplayFile(options.record, recording)) {
        return 1;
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

// Keeps a windowed run's replay: in --record's file if given, and always among the last runs.
bool SaveWindowedRun(const Options& options, const Replay& recording) {
    bool saved = options.record.empty() || WriteReplayFile(options.record, recording);
    if (auto dir = ReplayArchiveDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))) {
        ArchiveReplay(*dir, recording);
    } else {
        log::Warn("neither XDG_STATE_HOME nor HOME is set, so this run's replay is not kept");
    }
    return saved;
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

// A windowed run plays live input and records it, or plays a replay at its own pace. It keeps
// its state between frames here, on the heap: in the browser the frames come after Run returned.
class WindowedRun {
  public:
    WindowedRun(const Options& options, World& world, const Replay* replay)
        : options_(options), world_(world), replay_(replay) {}

    // Opens the window and starts the run; the exit code when that failed.
    std::optional<int> Start(RasterCache rasters) {
        // Without --size the window opens small enough for any desktop.
        window_ = Window::Open(replay_ ? "Floeguard (replay)" : "Floeguard",
                               options_.sizeGiven ? options_.width : kWindowWidth,
                               options_.sizeGiven ? options_.height : kWindowHeight);
        if (!window_) {
            log::Error("run with --headless where there is no display");
            return 1;
        }
        renderer_ = Renderer::ForWindow(window_->handle(), AssetRoot());
        if (!renderer_) {
            return 1;
        }
        renderer_->Textures().UseDiskCache(std::move(rasters.disk), std::move(rasters.prefetch));
        // Only now: SDL's subsystems must not start on two threads at once.
        world_.services().audio->OpenInBackground();
        if (!OpenTrace(options_, world_, trace_)) {
            return 1;
        }
        world_.SetScreenSize(
            replay_ ? Vec2{static_cast<float>(options_.width), static_cast<float>(options_.height)}
                    : renderer_->OutputSize());
        window_->onTextInput = [this](const std::string& text) { typed_ += text; };
        if (!replay_) {
            recording_.header = RecordingHeader(options_, world_, *world_.services().prefs);
        }
        bool started = replay_ ? StartReplayedRun(world_, options_)
                               : StartScene(world_, options_) && SummonDefenders(world_, options_);
        if (!started) {
            return 2;
        }
        driver_.emplace(world_, replay_ ? nullptr : &recording_);
        if (!replay_) {
            world_.services().recording = &recording_;
        }
        last_ = SDL_GetPerformanceCounter();
        return std::nullopt;
    }

    // One displayed frame; false once the run is over.
    bool Frame() {
        if (window_->closeRequested() || world_.quitRequested() || !replayLeft_ ||
            RunIsOver(options_) || (options_.frames >= 0 && frames_ >= options_.frames)) {
            return false;
        }
        window_->PumpEvents(replay_ ? viewer_ : world_.input());
        world_.services().audio->AdoptOpenedOutput();
        Uint64 now = SDL_GetPerformanceCounter();
        auto elapsed = static_cast<float>(static_cast<double>(now - last_) / ticksPerSecond_);
        last_ = now;
        if (frames_ > 0) {
            frameSeconds_.push_back(elapsed);
        }
        if (window_->minimized()) {
            return true;  // the game waits while hidden
        }
        if (replay_) {
            if (viewer_.LetterDown('f')) {
                viewerSpeed_ = viewerSpeed_ % FastForward::kFastest + 1;
            }
            viewer_.ClearEdges();
            replayLeft_ =
                driver_->ReplayDisplayFrame(replay_->frames, nextReplayFrame_, viewerSpeed_);
        } else {
            world_.SetScreenSize(renderer_->OutputSize());
            driver_->DisplayFrame(QuantizeFrameSeconds(std::min(elapsed, kLongestFrame)),
                                  std::exchange(typed_, {}));
        }
        typed_.clear();
        FollowEditingField(world_);
        DrawFrame(world_, *renderer_);
        renderer_->Present();
        if (frames_ == 0) {
            firstFrameSeconds_ = SecondsSinceProcessStart();
        }
        ++frames_;
        // Without vsync, hold the frame rate at the target instead of spinning.
        double frameBudget = 1.0 / std::max(world_.time().targetFrameRate, 1);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond_;
        if (!FramesPacedByDisplay() && spent < frameBudget - 0.002) {
            SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000));
        }
        return true;
    }

    // After the last frame: the figures, the replay and the closing screenshot.
    int Finish() {
        if (options_.report) {
            PrintFrameTimes(stdout, frameSeconds_, firstFrameSeconds_);
            PrintReport(options_, world_);
        }
        world_.services().trace = nullptr;
        world_.services().recording = nullptr;
        if (!replay_ && !SaveWindowedRun(options_, recording_)) {
            return 1;
        }
        if (!options_.screenshot.empty()) {
            // The last frame once more, however the run ended: nothing has moved since it was
            // shown.
            DrawFrame(world_, *renderer_);
            if (!renderer_->SavePng(options_.screenshot)) {
                return 1;
            }
        }
        return 0;
    }

  private:
    Options options_;
    World& world_;
    const Replay* replay_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<EventTrace> trace_;
    std::string typed_;
    Replay recording_;
    std::optional<FrameDriver> driver_;
    Input viewer_;  // a replay's viewer only speeds it up; the world sees the recorded input
    int viewerSpeed_ = 1;
    std::size_t nextReplayFrame_ = 0;
    bool replayLeft_ = true;
    const double ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last_ = 0;
    int frames_ = 0;
    std::vector<float> frameSeconds_;
    std::optional<double> firstFrameSeconds_;
};

// Everything a run lives on, in the order it is made and (backwards) unmade.
struct Session {
    explicit Session(const Options& options, std::optional<Replay> played)
        : options(options),
          replay(std::move(played)),
          // The pictures a window's first frame needs load meanwhile, as far as earlier starts
          // know them.
          rasters(options.headless ? RasterCache{} : OpenRasterCache()),
          // Before the world, so it outlives every object that plays through it. A window's
          // sound opens while its first frame is made; until then a song asked for waits.
          audio(MakeGameSoundBank(),
                options.headless ? AudioOutput::Silent : AudioOutput::Background),
          // A replay never touches the player's profile: it plays on the values it carries.
          prefs(replay ? PreferenceStore::OpenInMemory() : OpenProfile(options)),
          skeletons(AssetRoot()),
          world(options.seed) {
        if (replay) {
            ApplyReplayProfile(prefs, replay->header.profile);
        }
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.services().audio = &audio;
        RegisterScenes(world);
        // After the world: it leaves first, and the world never steps again by then. A replay
        // never goes online: its score was posted when it was played.
        if (!replay) {
            online = StartOnlineServices(world, options, prefs);
        }
    }

    Options options;
    std::optional<Replay> replay;
    RasterCache rasters;
    AudioDevice audio;
    PreferenceStore prefs;
    SkeletonDataCache skeletons;
    World world;
    std::unique_ptr<OnlineServices> online;
    std::unique_ptr<WindowedRun> windowed;  // last: it leaves before what it plays on
};

}  // namespace

int Run(const Options& commandLine) {
    Options options = commandLine;
    std::optional<Replay> replay;
    if (!commandLine.replay.empty()) {
        ReplayReadResult read = ReadReplayFile(commandLine.replay, kVersion);
        ReplaySetup setup;
        if (read.ok()) {
            setup = SetupFromReplay(read.replay.header, commandLine);
        }
        if (!read.ok() || !setup.error.empty()) {
            log::Error("cannot play the replay {}: {}", commandLine.replay,
                       read.ok() ? setup.error : read.message);
            return 2;
        }
        if (commandLine.headless) {
            return PlayReplayWithoutWindow(read.replay, commandLine);
        }
        options = setup.options;
        options.width = static_cast<int>(setup.screenSize.x);
        options.height = static_cast<int>(setup.screenSize.y);
        replay = std::move(read.replay);
    }
    auto session = std::make_unique<Session>(options, std::move(replay));
    if (options.headless) {
        return RunHeadless(options, session->world);
    }
    Session& live = *session;
    live.windowed = std::make_unique<WindowedRun>(live.options, live.world,
                                                  live.replay ? &*live.replay : nullptr);
    if (std::optional<int> failed = live.windowed->Start(std::move(live.rasters))) {
        return *failed;
    }
    // The loop owns the session from here: in the browser it outlives this call.
    auto owned = std::shared_ptr<Session>(std::move(session));
    return RunFrameLoop([owned] { return owned->windowed->Frame(); },
                        [owned] { return owned->windowed->Finish(); });
}

}  // namespace fg::app
