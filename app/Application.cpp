#include "app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/UI/Game/FastForward.h"
#include "Version.h"
#include "app/FrameDriver.h"
#include "app/GameAssets.h"
#include "app/HeadlessRun.h"
#include "app/OnlineSetup.h"
#include "app/PlayerSettings.h"
#include "app/ReplayArchive.h"
#include "app/ReplayPlayer.h"
#include "app/RunRecorder.h"
#include "app/RunRecording.h"
#include "app/RunSetup.h"
#include "app/RunWatcher.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"
#include "platform/os/FrameLoop.h"
#include "platform/os/LinkOpener.h"
#include "platform/os/ProcessClock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DrawWorld.h"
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
constexpr float kLongestFrame = 0.1f;  // a stall longer than this is not simulated in full
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

void DrawFrame(World& world, Renderer& renderer) {
    renderer.DrawFrame(kLetterbox, [&] {
        DrawWorld(renderer, world);
        DrawCanvas(world, renderer);
    });
}

bool SaveScreenshot(World& world, const Options& options, const std::filesystem::path& assets) {
    auto renderer = Renderer::Offscreen(options.width, options.height, assets);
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

PreferenceStore OpenProfile(const Options& options) {
    return options.profileDir.empty() ? PreferenceStore::OpenDefault()
                                      : PreferenceStore(options.profileDir);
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

RasterCache OpenRasterCache(const std::filesystem::path& assets) {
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
        std::make_unique<RasterPrefetch>(assets, *cache.disk, cache.disk->PreviousUses());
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
    WindowedRun(const Options& options, World& world, AudioDevice& audio,
                const std::filesystem::path& assets, const Replay* replay,
                const ReplaySetup* replaySetup)
        : options_(options),
          world_(world),
          audio_(audio),
          assets_(assets),
          replay_(replay),
          replaySetup_(replaySetup) {}

    // Opens the window and starts the run; the exit code when that failed.
    std::optional<int> Start(RasterCache rasters) {
        // Without --size the window opens at 1280x720, or smaller where the desktop is.
        window_ = Window::Open(replay_ ? "Floeguard (replay)" : "Floeguard",
                               options_.sizeGiven ? options_.width : kWindowWidth,
                               options_.sizeGiven ? options_.height : kWindowHeight,
                               !replay_ && !options_.sizeGiven);
        if (!window_) {
            log::Error("run with --headless where there is no display");
            return 1;
        }
        renderer_ = Renderer::ForWindow(window_->handle(), assets_);
        if (!renderer_) {
            return 1;
        }
        renderer_->Textures().UseDiskCache(std::move(rasters.disk), std::move(rasters.prefetch));
        // Only now: SDL's subsystems must not start on two threads at once.
        audio_.OpenInBackground();
        if (!OpenTrace(options_, world_, trace_)) {
            return 1;
        }
        world_.SetScreenSize(
            replay_ ? Vec2{static_cast<float>(options_.width), static_cast<float>(options_.height)}
                    : renderer_->OutputSize());
        window_->onTextInput = [this](const std::string& text) { typed_ += text; };
        ReplayHeader header;
        if (!replay_) {
            header = RecordingHeader(options_, world_, *world_.services().prefs);
        }
        bool started = replay_ ? StartReplayedRun(world_, *replaySetup_)
                               : StartScene(world_, options_) && SummonDefenders(world_, options_);
        if (!started) {
            return 2;
        }
        if (!replay_) {
            recorder_.emplace(world_, options_, std::move(header));
            // Only a player at the screen opens links; a replay shows the clicks and opens
            // nothing.
            world_.services().openLink = [](const std::string& url) { OpenLink(url); };
            watcher_.emplace(WatchServices{world_.services().skeletons});
            world_.services().watchReplay = [this](std::string_view compressed) {
                return watcher_->Offer(compressed);
            };
        }
        driver_.emplace(world_, recorder_ ? &*recorder_ : nullptr);
        last_ = SDL_GetPerformanceCounter();
        return std::nullopt;
    }

    // One displayed frame; false once the run is over.
    bool Frame() {
        if (window_->closeRequested() || world_.quitRequested() || !replayLeft_ ||
            RunIsOver(options_) || (options_.frames >= 0 && frames_ >= options_.frames)) {
            return false;
        }
        const bool watching = watcher_ && watcher_->watching();
        window_->PumpEvents(replay_ ? viewer_ : watching ? watcher_->viewer() : world_.input());
        audio_.AdoptOpenedOutput();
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
        } else if (watching) {
            watcher_->Frame(renderer_->OutputSize(),
                            QuantizeFrameSeconds(std::min(elapsed, kLongestFrame)));
        } else {
            world_.SetScreenSize(renderer_->OutputSize());
            driver_->DisplayFrame(QuantizeFrameSeconds(std::min(elapsed, kLongestFrame)),
                                  std::exchange(typed_, {}));
            ArchiveRuns(recorder_->TakeEnded());
        }
        typed_.clear();
        FollowEditingField(world_);
        if (watcher_ && watcher_->watching()) {
            watcher_->Draw(*renderer_, kLetterbox);
        } else {
            DrawFrame(world_, *renderer_);
        }
        renderer_->Present();
        if (frames_ == 0) {
            firstFrameSeconds_ = SecondsSinceProcessStart();
            cpuAfterFirstFrame_ = std::clock();
        } else {
            Vec2 output = renderer_->OutputSize();
            double fills =
                renderer_->LastFrameStats().filledPixels / std::max(1.0f, output.x * output.y);
            fillsSum_ += fills;
            mostFills_ = std::max(mostFills_, fills);
        }
        ++frames_;
        // Without vsync, hold the frame rate at the target instead of spinning; the browser's
        // animation frames hold it themselves.
        double frameBudget = 1.0 / std::max(world_.time().targetFrameRate, 1);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond_;
        if (!FramesPacedByDisplay() && spent < frameBudget - 0.002) {
            SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000));
        }
        return true;
    }

    // After the last frame: the figures, the replays and the closing screenshot.
    int Finish() {
        if (options_.report) {
            PrintFrameTimes(stdout, frameSeconds_, firstFrameSeconds_, Drawn());
            PrintReport(options_, world_);
        }
        world_.services().trace = nullptr;
        if (recorder_) {
            // --record keeps the last run; every run is kept among the last runs.
            Replay kept = recorder_->Close();
            ArchiveRuns(recorder_->TakeEnded());
            if (!options_.record.empty() && !WriteReplayFile(options_.record, kept)) {
                return 1;
            }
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
    // The frames after the first, which rasterises what the run starts with.
    std::optional<DrawnFrames> Drawn() const {
        if (frames_ < 2 || cpuAfterFirstFrame_ == std::clock_t(-1)) {
            return std::nullopt;
        }
        double counted = frames_ - 1;
        double cpuSeconds =
            static_cast<double>(std::clock() - cpuAfterFirstFrame_) / CLOCKS_PER_SEC;
        return DrawnFrames{1000 * cpuSeconds / counted, fillsSum_ / counted, mostFills_};
    }

    Options options_;
    World& world_;
    AudioDevice& audio_;
    std::filesystem::path assets_;
    const Replay* replay_;
    const ReplaySetup* replaySetup_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<EventTrace> trace_;
    std::string typed_;
    std::optional<RunRecorder> recorder_;
    std::optional<FrameDriver> driver_;
    std::optional<RunWatcher> watcher_;  // a player's window may watch runs from the board
    Input viewer_;  // a replay's viewer only speeds it up; the world sees the recorded input
    int viewerSpeed_ = 1;
    std::size_t nextReplayFrame_ = 0;
    bool replayLeft_ = true;
    const double ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last_ = 0;
    int frames_ = 0;
    std::vector<float> frameSeconds_;
    std::optional<double> firstFrameSeconds_;
    std::clock_t cpuAfterFirstFrame_ = std::clock_t(-1);
    double fillsSum_ = 0;
    double mostFills_ = 0;
};

// Everything a windowed run lives on, in the order it is made and (backwards) unmade.
struct Session {
    Session(const Options& options, std::optional<Replay> played, ReplaySetup setup,
            std::filesystem::path assets)
        : options(options),
          replay(std::move(played)),
          replaySetup(std::move(setup)),
          assets(std::move(assets)),
          // The pictures a window's first frame needs load meanwhile, as far as earlier starts
          // know them.
          rasters(OpenRasterCache(this->assets)),
          // Before the world, so it outlives every object that plays through it. A window's
          // sound opens while its first frame is made; until then a song asked for waits.
          audio(MakeGameSoundBank(), AudioOutput::Background),
          // A replay never touches the player's profile: it plays on the values it carries.
          prefs(replay ? PreferenceStore::OpenInMemory() : OpenProfile(options)),
          settings(ReadPlayerSettings()),
          skeletons(this->assets),
          world(options.seed) {
        if (replay) {
            ApplyReplayProfile(prefs, replay->header.profile);
        }
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.services().audio = &audio;
        world.services().settings = &settings;
        RegisterScenes(world);
        // After the world: it leaves first, and the world never steps again by then. A replay
        // never goes online: its score was posted when it was played.
        if (!replay) {
            online = StartOnlineServices(world, options, prefs);
        }
    }

    Options options;
    std::optional<Replay> replay;
    ReplaySetup replaySetup;
    std::filesystem::path assets;
    RasterCache rasters;
    AudioDevice audio;
    PreferenceStore prefs;
    const SettingsFile settings;
    SkeletonDataCache skeletons;
    World world;
    std::unique_ptr<OnlineServices> online;
    std::unique_ptr<WindowedRun> windowed;  // last: it leaves before what it plays on
};

}  // namespace

int Run(const Options& commandLine) {
    const AssetRoot assets = FindGameAssets(commandLine.assetsDir);
    if (!assets.ok()) {
        log::Error("{}", assets.error);
        return 2;
    }
    if (commandLine.headless) {
        HeadlessExtras extras{
            [&](World& world, const Options& options) {
                return SaveScreenshot(world, options, assets.path);
            },
            [](World& world, const Options& options, const PreferenceStore& prefs) {
                return std::shared_ptr<void>(StartOnlineServices(world, options, prefs));
            }};
        return RunHeadlessGame(commandLine, assets.path, extras);
    }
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
        options = replaySetup.options;
        options.width = static_cast<int>(replaySetup.screenSize.x);
        options.height = static_cast<int>(replaySetup.screenSize.y);
        replay = std::move(read.replay);
    }
    auto session =
        std::make_shared<Session>(options, std::move(replay), std::move(replaySetup), assets.path);
    session->windowed = std::make_unique<WindowedRun>(
        session->options, session->world, session->audio, session->assets,
        session->replay ? &*session->replay : nullptr, &session->replaySetup);
    if (std::optional<int> failed = session->windowed->Start(std::move(session->rasters))) {
        return *failed;
    }
    // The loop holds the session from here: in the browser it outlives this call.
    return RunFrameLoop([session] { return session->windowed->Frame(); },
                        [session] { return session->windowed->Finish(); });
}

}  // namespace fg::app
