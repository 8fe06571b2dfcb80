#include "app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/DefenderNames.h"
#include "app/Bot.h"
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
    if (options.scene.empty()) {
        return world.LoadScene(0);
    }
    if (!world.LoadScene(options.scene)) {
        std::fprintf(stderr, "floeguard: no scene named '%s'; scenes are: %s\n",
                     options.scene.c_str(), SceneNames(world).c_str());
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
        std::fprintf(stderr, "floeguard: --summon: the scene '%s' has no run to summon into\n",
                     world.activeSceneName().c_str());
        return false;
    }
    for (Types::Defenders kind : options.summon) {
        auto it = run->defenderTemplates.find(kind);
        if (it == run->defenderTemplates.end() || it->second == nullptr) {
            std::string_view name = DefenderName(kind);
            std::fprintf(stderr, "floeguard: --summon: the scene has no %.*s template\n",
                         static_cast<int>(name.size()), name.data());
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
        std::fprintf(stderr, "floeguard: --report: the scene '%s' has no run to report\n",
                     world.activeSceneName().c_str());
        return;
    }
    std::printf("%s\n", RunReport(*GameManager::control, world.time().frameCount).c_str());
}

int RunHeadless(const Options& options, World& world) {
    world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    if (!StartScene(world, options) || !SummonDefenders(world, options)) {
        return 2;
    }
    // Until the fort falls, a run has no end of its own: --frames still bounds it.
    long frames = options.frames >= 0     ? options.frames
                  : options.untilGameOver ? std::numeric_limits<long>::max()
                                          : kHeadlessDefaultFrames;
    const float frame = 1.0f / static_cast<float>(std::max(world.time().targetFrameRate, 1));
    for (long i = 0; i < frames && !RunIsOver(options) && !world.quitRequested(); ++i) {
        world.Step(frame);
    }
    PrintReport(options, world);
    if (!options.screenshot.empty() && !SaveScreenshot(world, options)) {
        return 1;
    }
    return 0;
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
    // Without --size the window opens small enough for any desktop.
    auto window = Window::Open("Floeguard", options.sizeGiven ? options.width : kWindowWidth,
                               options.sizeGiven ? options.height : kWindowHeight);
    if (!window) {
        std::fprintf(stderr, "floeguard: run with --headless where there is no display\n");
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
    while (!window->closeRequested() && !world.quitRequested() && !RunIsOver(options) &&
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
    std::unique_ptr<EventTrace> trace;
    if (!options.trace.empty()) {
        trace = EventTrace::Open(options.trace);
        if (!trace) {
            return 1;
        }
        world.services().trace = trace.get();
    }
    int result = options.headless ? RunHeadless(options, world) : RunWindowed(options, world);
    world.services().trace = nullptr;
    return result;
}

}  // namespace fg::app
