#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "Scripts/Champion/Champion.h"
#include "Scripts/Enemies/BaseEnemy.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/window/Window.h"
#include "scenes/GamePlayScene.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";
constexpr int kEnemies = 500;
constexpr int kShots = 200;
constexpr int kEnemyKinds = 6;
constexpr float kFixed = 0.02f;

// Six of each: the ranged, melee and magic slots all filled.
constexpr std::array<Types::Defenders, 6> kDefenderKinds{
    Types::Defenders::Gunner, Types::Defenders::Stomper, Types::Defenders::Attacker,
    Types::Defenders::Tank,   Types::Defenders::Cleric,  Types::Defenders::Mage};
constexpr int kEachDefender = 3;

// The gameplay scene in the middle of a crowded wave: enemies of every kind spread over the
// field, a full roster and the hero's snowballs in the air. Not crowded, it is the first wave
// as a run starts: a few walkers, the hero, the fort and the interface over the scenery.
struct BusyWave {
    explicit BusyWave(Vec2 screen, bool crowded = true) : world(10) {
        world.services().skeletons = &skeletons;
        world.SetScreenSize(screen);
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        world.LoadScene("GamePlayScene");
        world.RunFrames(120);  // past the first wave's announcement
        if (!crowded) {
            return;
        }
        GameManager& run = *GameManager::control;
        for (Types::Defenders kind : kDefenderKinds) {
            for (int i = 0; i < kEachDefender; ++i) {
                run.SummonMinion(kind, *run.defenderTemplates.at(kind));
            }
        }
        for (int i = 0; i < kEnemies; ++i) {
            // Short of the wall, so the fort stands through the run.
            Vec3 at{-11 + 12 * static_cast<float>(i) / kEnemies,
                    1.5f + static_cast<float>(i % 7) * 0.4f, 0};
            const Template& kind = run.enemyTypes.at(static_cast<std::size_t>(i % kEnemyKinds));
            run.currentEnemies.emplace_back(world.Instantiate(kind, at));
        }
        for (int i = 0; i < kShots; ++i) {
            run._Champion->ThrowProjectile(
                {-10 + 14 * static_cast<float>(i) / kShots, 2 + static_cast<float>(i % 5), 0},
                false, false);
        }
        world.Step(kFixed);
    }

    void Count(benchmark::State& state) {
        int alive = 0;
        for (const ObjectRef& enemy : GameManager::control->currentEnemies) {
            alive += enemy ? 1 : 0;
        }
        state.counters["enemiesAtEnd"] = alive;
    }

    SkeletonDataCache skeletons{kAssets};
    World world;
};

// One fixed step (and the frame around it) of the busy wave. The field changes as it runs
// (shots land, enemies fall), so the run is a fixed one second of game time.
void BM_GamePlayFixedStep(benchmark::State& state) {
    BusyWave wave({1280, 720});
    for (auto _ : state) {
        wave.world.Step(kFixed);
    }
    wave.Count(state);
}
BENCHMARK(BM_GamePlayFixedStep)->Iterations(50)->Unit(benchmark::kMicrosecond);

// One displayed frame of the busy wave (argument 1) or of the first wave (0) at 1280x720
// through the window's renderer (needs a display; under Xvfb this is Mesa's software
// rasteriser): step, draw, present.
void BM_GamePlayDisplayedFrame(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    auto window = Window::Open("Floeguard bench", 1280, 720);
    auto renderer = window ? Renderer::ForWindow(window->handle(), kAssets) : nullptr;
    if (!renderer) {
        state.SkipWithError("no window renderer");
        return;
    }
    BusyWave wave(renderer->OutputSize(), state.range(0) != 0);
    auto frame = [&] {
        wave.world.Step(1.0f / 60);
        renderer->BeginFrame(Color::Rgb(0x101c2c));
        DrawWorld(*renderer, wave.world);
        DrawCanvas(wave.world, *renderer);
        renderer->EndFrame();
        renderer->Present();
    };
    // Rasterises the pictures once, as the first frame of a run does; the second makes the
    // still scenery's pictures.
    frame();
    frame();
    for (auto _ : state) {
        frame();
    }
    wave.Count(state);
    const FrameStats& drawn = renderer->LastFrameStats();
    Vec2 output = renderer->OutputSize();
    state.counters["fillsPerPixel"] = drawn.filledPixels / (output.x * output.y);
    state.counters["drawCalls"] = drawn.drawCalls;
    state.counters["triangles"] = drawn.triangles;
}
// Process CPU time: the rasteriser draws on threads of its own.
BENCHMARK(BM_GamePlayDisplayedFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(60)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The busy wave in the window for 200 frames, until just before the fort falls: the crowd marches
// on the fort, the snowballs land, defenders fight and enemies fall. Fills per pixel are the mean
// and the most of its frames.
void BM_GamePlayBusyWaveRun(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    auto window = Window::Open("Floeguard bench", 1280, 720);
    auto renderer = window ? Renderer::ForWindow(window->handle(), kAssets) : nullptr;
    if (!renderer) {
        state.SkipWithError("no window renderer");
        return;
    }
    BusyWave wave(renderer->OutputSize());
    Vec2 output = renderer->OutputSize();
    double fills = 0, mostFills = 0;
    int frames = 0;
    auto frame = [&] {
        wave.world.Step(1.0f / 60);
        renderer->DrawFrame(Color::Rgb(0x101c2c), [&] {
            DrawWorld(*renderer, wave.world);
            DrawCanvas(wave.world, *renderer);
        });
        renderer->Present();
    };
    frame();  // rasterises the pictures, as a run's first frame does
    for (auto _ : state) {
        frame();
        double drawn = renderer->LastFrameStats().filledPixels / (output.x * output.y);
        fills += drawn;
        mostFills = std::max(mostFills, drawn);
        ++frames;
    }
    wave.Count(state);
    state.counters["fillsPerPixel"] = fills / std::max(frames, 1);
    state.counters["mostFillsPerPixel"] = mostFills;
}
BENCHMARK(BM_GamePlayBusyWaveRun)
    ->Iterations(200)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg
