/*
 * Builds a grid of animated skeletons in front of a camera, then times stepping the world and
 * drawing it to an offscreen renderer. Setup stays outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// One whole frame, animation and software drawing at 1920x1080, of a crowd of skeletons.
void BM_FrameWithAnimatedSkeletons(benchmark::State& state) {
    SkeletonDataCache skeletons(kAssets);
    World world;
    world.SetScreenSize({1920, 1080});
    auto renderer = Renderer::Offscreen(1920, 1080, kAssets);
    world.CreateObject("Camera").AddComponent<CameraComponent>(5.625f);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.CreateObject("Hero" + std::to_string(i));
        // Rows hold 25 skeletons: number 27 is column 2 of row 1, at x = -7.9, y = -4.5.
        o.SetPosition(
            {-9.5f + static_cast<float>(i % 25) * 0.8f, -5 + static_cast<float>(i / 25) * 0.5f, 0});
        auto& hero = o.AddComponent<SkeletonAnimation>(skeletons, "skeletons/hero.json");
        // Skins alternate and every third skeleton attacks, so the mix repeats every six.
        hero.skeleton().SetSkin(i % 2 ? "ib" : "ib_frog");
        hero.state().SetAnimation(i % 3 ? "idle1" : "attack2", true);
    }
    // One step before timing keeps the world's first step out of the measurement.
    world.Step(1.0f / 60);
    for (auto _ : state) {
        world.Step(1.0f / 60);
        renderer->BeginFrame(Color::Rgb(0x203040));
        DrawWorld(*renderer, world);
        renderer->EndFrame();
    }
    // Counts skeletons, not frames, so the rates for 50 and 500 can be compared directly.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithAnimatedSkeletons)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg
