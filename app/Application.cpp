#include "app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/DefenderNames.h"
#include "app/Bot.h"
#include "app/OnlineSetup.h"
#include "app/PerkBot.h"
#include "app/RunReport.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/trace/EventTrace.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/TextInputSink.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/util/Log.h"
#include "platform/window/Window.h"

namespace fg::app {

namespace {

constexpr Color kLetterbox = Color::Rgb(0x101c2c);
constexpr int kHeadlessDefaultFrames = 600;
constexpr float kLongestFrame = 0.1f;  // a stall longer than this is not simulated in full

std::string AssetRoot() {
    return std::string(FG_SOURCE_DIR) + "/assets";
}

PreferenceStore OpenProfile(const Options& options) {
    return options.profileDir.empty() ? PreferenceStore::OpenDefault()
                                      : PreferenceStore(options.profileDir);
}

bool LoadFirstScene(World& world, const Options& options) {
    if (options.scene.empty()) {
        return world.LoadScene(0);
    }
    if (!world.LoadScene(options.scene)) {
        log::Error("no scene named '{}'; scenes are: {}", options.scene, SceneNames(world));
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

// --summon: the defenders join as if their perks had been confirmed, in the order given.
bool SummonDefenders(World& world, const Options& options) {
    if (options.summon.empty()) {
        return true;
    }
    GameManager* run = GameManager::control;
    if (run == nullptr) {
        log::Error("--summon: the scene '{}' has no run to summon into", world.activeSceneName());
        return false;
    }
    for (Types::Defenders kind : options.summon) {
        auto it = run->defenderTemplates.find(kind);
        if (it == run->defenderTemplates.end() || it->second == nullptr) {
            std::string_view name = DefenderName(kind);
            log::Error("--summon: the scene has no {} template", name);
            return false;
        }
        run->SummonMinion(kind, *it->second);
    }
    return true;
}

void DrawFrame(World& world, Renderer& renderer) {
    renderer.BeginFrame(kLetterbox);
    DrawWorld(renderer, world);
    DrawCanvas(world, renderer);
    renderer.EndFrame();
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

// How steady the frame rate was: mean, 99th percentile and worst frame, in milliseconds.
void PrintFrameTimes(std::vector<float> seconds) {
    if (seconds.empty()) {
        return;
    }
    double sum = 0;
    for (float s : seconds) {
        sum += s;
    }
    std::sort(seconds.begin(), seconds.end());
    std::size_t p99 = std::min(seconds.size() - 1, seconds.size() * 99 / 100);
    std::printf("{\"frames\":%zu,\"meanFrameMs\":%.2f,\"p99FrameMs\":%.2f,\"worstFrameMs\":%.2f}\n",
                seconds.size(), 1000 * sum / static_cast<double>(seconds.size()),
                1000 * seconds[p99], 1000 * seconds.back());
}

int RunHeadless(const Options& options, World& world) {
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    std::unique_ptr<EventTrace> trace;
    if (!options.trace.empty()) {
        trace = EventTrace::Open(options.trace);
        if (!trace) {
            return 1;
        }
        world.services().trace = trace.get();
    }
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
    for (long i = 0; i < frames && !RunIsOver(options) && !world.quitRequested(); ++i) {
        auto start = std::chrono::steady_clock::now();
        world.Step(frame);
        if (options.report) {
            stepSeconds.push_back(
                std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (options.report) {
        PrintFrameTimes(std::move(stepSeconds));
    }
    PrintReport(options, world);
    world.services().trace = nullptr;
    if (!options.screenshot.empty() && !SaveScreenshot(world, options)) {
        return 1;
    }
    return 0;
}

// Keeps the window's text input switched on exactly while an input field is being edited.
TextInputSink* EditingField(World& world) {
    auto* events = world.FindComponent<UiEventSystem>();
    TextInputSink* sink = events ? events->textInput() : nullptr;
    if (sink && !SDL_IsTextInputActive()) {
        SDL_StartTextInput();
    } else if (!sink && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
    return sink;
}

int RunWindowed(const Options& options, World& world) {
    auto window =
        Window::Open("Floeguard", std::min(options.width, 1280), std::min(options.height, 720));
    if (!window) {
        log::Error("run with --headless where there is no display");
        return 1;
    }
    auto renderer = Renderer::ForWindow(window->handle(), AssetRoot());
    if (!renderer) {
        return 1;
    }
    world.SetScreenSize(renderer->OutputSize());
    window->onTextInput = [&world](const std::string& text) {
        TextInputSink* sink = EditingField(world);
        if (!sink) {
            return;
        }
        if (text == "\b") {
            sink->DeleteBackward();
        } else if (text == "\n") {
            sink->Submit();
        } else {
            sink->InsertText(text);
        }
    };
    if (!StartScene(world, options) || !SummonDefenders(world, options)) {
        return 2;
    }

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frames = 0;
    std::vector<float> frameSeconds;
    while (!window->closeRequested() && !world.quitRequested() &&
           (options.frames < 0 || frames < options.frames)) {
        window->PumpEvents(world.input());
        Uint64 now = SDL_GetPerformanceCounter();
        auto elapsed = static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (frames > 0) {
            frameSeconds.push_back(elapsed);
        }
        if (window->minimized()) {
            continue;  // the game waits while hidden
        }
        world.SetScreenSize(renderer->OutputSize());
        world.Step(std::min(elapsed, kLongestFrame));
        EditingField(world);
        DrawFrame(world, *renderer);
        if (!options.screenshot.empty() && options.frames >= 0 && frames + 1 == options.frames &&
            !renderer->SavePng(options.screenshot)) {
            return 1;
        }
        renderer->Present();
        ++frames;
        // Without vsync, hold the frame rate at the target instead of spinning.
        double frameBudget = 1.0 / std::max(world.time().targetFrameRate, 1);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        if (spent < frameBudget - 0.002) {
            SDL_Delay(static_cast<Uint32>((frameBudget - spent) * 1000));
        }
    }
    if (options.report) {
        PrintFrameTimes(frameSeconds);
        PrintReport(options, world);
    }
    return 0;
}

}  // namespace

int Run(const Options& options) {
    // Declared before the world, so it outlives every object that plays through it.
    AudioDevice audio(MakeGameSoundBank(),
                      options.headless ? AudioOutput::Silent : AudioOutput::Speakers);
    PreferenceStore prefs = OpenProfile(options);
    SkeletonDataCache skeletons(AssetRoot());
    World world(options.seed);
    world.services().skeletons = &skeletons;
    world.services().prefs = &prefs;
    world.services().audio = &audio;
    RegisterScenes(world);
    // Declared after the world: it leaves first, and the world never steps again by then.
    std::unique_ptr<OnlineServices> online = StartOnlineServices(world, options, prefs);
    return options.headless ? RunHeadless(options, world) : RunWindowed(options, world);
}

}  // namespace fg::app
