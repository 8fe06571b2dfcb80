#include "app/WatchedRun.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Watch/WatchControls.h"
#include "Version.h"
#include "app/ReplayPlayer.h"
#include "app/RulesVersion.h"
#include "app/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/util/Log.h"
#include "scenes/WatchControlsScene.h"

namespace fg::app {

namespace {

// The server's own bounds on what a replay may inflate to and hold: a verified run is within
// them, anything larger is no run of the board.
constexpr std::size_t kMaxInflatedBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxFrames = 500000;

// Whether this game plays a replay's run the way it was played: the same rules, or for a
// replay from before rules versions, the same game version.
bool SameRules(const ReplayHeader& header) {
    for (const auto& [key, value] : header.settings) {
        if (key == kRulesSetting) {
            return value == std::to_string(kRulesVersion);
        }
    }
    return header.gameVersion == kVersion;
}

}  // namespace

std::unique_ptr<WatchedRun> WatchedRun::Open(std::string_view compressed,
                                             const WatchServices& services, std::string& problem) {
    auto bytes = DecompressReplayBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(compressed.data()), compressed.size()),
        kMaxInflatedBytes);
    if (!bytes) {
        problem = "This run arrived damaged: it cannot be watched.";
        return nullptr;
    }
    ReplayReadResult read = DecodeReplay(*bytes, kAnyGameVersion, kMaxFrames);
    if (!read.ok()) {
        log::Warn("a watched run does not decode: {}", read.message);
        problem = read.error == ReplayError::OtherVersion
                      ? "This run was recorded by another version of the game."
                      : "This run arrived damaged: it cannot be watched.";
        return nullptr;
    }
    if (!SameRules(read.replay.header)) {
        problem = "This run was played by other rules: update the game to watch it.";
        return nullptr;
    }
    ReplaySetup setup = SetupFromReplay(read.replay.header, Options{});
    if (!setup.error.empty() || read.replay.frames.empty()) {
        log::Warn("a watched run cannot be set up: {}", setup.error);
        problem = "This run cannot be played by this game.";
        return nullptr;
    }
    std::unique_ptr<WatchedRun> watched(
        new WatchedRun(std::move(read.replay), std::move(setup), services));
    if (!StartReplayedRun(watched->run_, watched->setup_)) {
        problem = "This run cannot be played by this game.";
        return nullptr;
    }
    return watched;
}

WatchedRun::WatchedRun(Replay replay, ReplaySetup setup, const WatchServices& services)
    : replay_(std::move(replay)),
      setup_(std::move(setup)),
      outerRun_(GameManager::control),
      outerBackend_(OnlineLeaderboardController::Backend),
      audio_(MakeGameSoundBank()),
      prefs_(PreferenceStore::OpenInMemory()),
      run_(setup_.options.seed),
      driver_(run_) {
    // A watched run posts no score: its board link is none until the watcher's comes back.
    OnlineLeaderboardController::Backend.reset();
    ApplyReplayProfile(prefs_, replay_.header.profile);
    run_.services().skeletons = services.skeletons;
    run_.services().prefs = &prefs_;
    run_.services().audio = &audio_;
    run_.services().trace = services.trace;
    RegisterScenes(run_);
    run_.SetScreenSize(setup_.screenSize);
    controls_ = &BuildWatchControls(controlsWorld_);
}

WatchedRun::~WatchedRun() {
    run_.services().trace = nullptr;
    // The run's world goes first (the member order), then what it replaced comes back.
    GameManager::control = outerRun_;
    OnlineLeaderboardController::Backend = outerBackend_;
}

bool WatchedRun::Frame(const Input& viewer, Vec2 screen, float frameSeconds) {
    controlsWorld_.input() = viewer;
    controlsWorld_.SetScreenSize(screen);
    if (Camera* camera = controlsWorld_.mainCamera()) {
        camera->viewportSize = screen;
    }
    controlsWorld_.Step(frameSeconds);
    if (controls_->backRequested() || viewer.escapeDown) {
        return false;
    }
    if (!controls_->paused()) {
        if (!ended_) {
            ended_ = !driver_.ReplayDisplayFrame(replay_.frames, next_, controls_->speed());
        } else if (!settled_) {
            // The recorded run stepped once more after its fall, so its game-over panel started.
            StepWorldFrame(run_, {replay_.frames.back().frameSeconds,
                                  Input{},
                                  {},
                                  replay_.frames.back().screenSize});
            settled_ = true;
        }
    }
    const GameManager* run = GameManager::control;
    controls_->Show(static_cast<float>(next_) / static_cast<float>(replay_.frames.size()),
                    run != nullptr ? run->WaveNumber : 1, ended_ ? EndLine() : std::string());
    return true;
}

std::string WatchedRun::EndLine() const {
    const GameManager* run = GameManager::control;
    if (run == nullptr) {
        return "The run is over.";
    }
    return fmt::format("The run ended in wave {} with {} points.", run->WaveNumber, run->Score);
}

void WatchedRun::Draw(Renderer& renderer, Color clear) {
    // Drawing sizes the camera to the window; the run goes on with the screen it was recorded
    // on, as its verifier played it.
    Camera* camera = run_.mainCamera();
    Vec2 recorded = camera != nullptr ? camera->viewportSize : Vec2{};
    renderer.DrawFrame(clear, [&] {
        DrawWorld(renderer, run_);
        DrawCanvas(run_, renderer);
        DrawCanvas(controlsWorld_, renderer);
    });
    if (camera != nullptr) {
        camera->viewportSize = recorded;
    }
}

}  // namespace fg::app
