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
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"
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

// A windowed run plays live input and records it, or plays a replay at its own pace.
int RunWindowed(const Options& options, World& world, AudioDevice& audio,
                const std::filesystem::path& assets, const Replay* replay,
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
    auto renderer = Renderer::ForWindow(window->handle(), assets);
    if (!renderer) {
        return 1;
    }
    renderer->Textures().UseDiskCache(std::move(rasters.disk), std::move(rasters.prefetch));
    // Only now: SDL's subsystems must not start on two threads at once.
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
        // Only a player at the screen opens links; a replay shows the clicks and opens nothing.
        world.services().openLink = [](const std::string& url) { OpenLink(url); };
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
    // The pictures a window's first frame needs load meanwhile, as far as earlier starts know them.
    RasterCache rasters = OpenRasterCache(assets.path);
    // Declared before the world, so it outlives every object that plays through it. A window's
    // sound opens while its first frame is made; until then a song asked for waits.
    AudioDevice audio(MakeGameSoundBank(), AudioOutput::Background);
    // A replay never touches the player's profile: it plays on the values it carries.
    PreferenceStore prefs = replay ? PreferenceStore::OpenInMemory() : OpenProfile(options);
    if (replay) {
        ApplyReplayProfile(prefs, replay->header.profile);
    }
    const SettingsFile settings = ReadPlayerSettings();
    SkeletonDataCache skeletons(assets.path);
    World world(options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    world.services().settings = &settings;
    RegisterScenes(world);
    // Declared after the world: it leaves first, and the world never steps again by then. A
    // replay never goes online: its score was posted when it was played.
    std::unique_ptr<OnlineServices> online =
        replay ? nullptr : StartOnlineServices(world, options, prefs);
    return RunWindowed(options, world, audio, assets.path, replay ? &*replay : nullptr,
                       &replaySetup, std::move(rasters));
}

}  // namespace fg::app
