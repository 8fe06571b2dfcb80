/*
 * Measures posing skeletons and collecting their draw commands, with no renderer involved. The
 * character is built as JSON in memory and goes through the real parser, so no asset file is read.
 * Five hundred skeletons share that one parsed data object, while each has its own pose and its
 * own playback state. Every pass advances all of them and refills one shared command list.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"

namespace fg {
namespace {

constexpr int kBones = 15;

// A character-sized skeleton: a spine of bones with a picture on each, every bone turning and one
// in three sliding, and a colour pulse on every slot.
std::shared_ptr<const SkeletonData> MakeCharacter() {
    nlohmann::json bones = nlohmann::json::array();
    nlohmann::json slots = nlohmann::json::array();
    nlohmann::json images = nlohmann::json::object();
    nlohmann::json boneCurves = nlohmann::json::object();
    nlohmann::json slotCurves = nlohmann::json::object();
    for (int i = 0; i < kBones; ++i) {
        std::string name = fmt::format("bone{}", i);
        nlohmann::json bone = {{"name", name}, {"x", 0.1 * i}, {"y", 0.2}, {"rotation", 5 * i}};
        if (i > 0) {
            // Halving makes a binary tree: bones 1 and 2 hang from bone 0, bones 3 and 4 from bone
            // 1, and bone 14 from bone 6. A parent is thus listed before its children.
            bone["parent"] = fmt::format("bone{}", (i - 1) / 2);
        }
        bones.push_back(bone);
        slots.push_back({{"name", name}, {"bone", name}, {"attachment", "part"}});
        // Skin entries are keyed by slot name, then by attachment name; "part" must match the
        // attachment the slot asks for above.
        images[name] = {{"part",
                         {{"picture", fmt::format("art/enemies/bear/part{:02}.png", i)},
                          {"width", 0.4},
                          {"height", 0.3}}}};
        nlohmann::json curves = {{"rotate",
                                  {{{"time", 0}, {"value", 0}},
                                   {{"time", 0.4}, {"value", 20}},
                                   {{"time", 0.8}, {"value", -10}},
                                   {{"time", 1.2}, {"value", 0}}}}};
        if (i % 3 == 0) {
            // A missing x or y reads as 0, so the bone rises by 0.1 until 0.6 s and is back at its
            // setup position at 1.2 s.
            curves["translate"] = {{{"time", 0}}, {{"time", 0.6}, {"y", 0.1}}, {{"time", 1.2}}};
        }
        boneCurves[name] = curves;
        slotCurves[name] = {
            {"color", {{{"time", 0}}, {{"time", 0.6}, {"g", 0.5}}, {{"time", 1.2}}}}};
    }
    // No duration is given, so the parser takes the latest key time, 1.2 s, as the length of the
    // loop.
    nlohmann::json file = {
        {"bones", bones},
        {"slots", slots},
        {"skins", {{"default", images}}},
        {"animations", {{"walk", {{"bones", boneCurves}, {"slots", slotCurves}}}}}};
    return SkeletonData::Parse(file.dump(), "bench").data;
}

void BM_SkeletonUpdateAndDraw(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto data = MakeCharacter();
    // Each AnimationState keeps a pointer to its skeleton, so skeletons live on the heap, where
    // growth of the vector can't move them. The states can't be copied, which is why they are held
    // by pointer too.
    std::vector<std::unique_ptr<Skeleton>> skeletons;
    std::vector<std::unique_ptr<AnimationState>> animations;
    for (int i = 0; i < count; ++i) {
        skeletons.push_back(std::make_unique<Skeleton>(data));
        animations.push_back(std::make_unique<AnimationState>(*skeletons.back()));
        animations.back()->SetAnimation("walk", true);
        animations.back()->Update(0.013f * static_cast<float>(i));  // out of step, as in a wave
    }
    std::vector<DrawCommand> commands;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later passes can reuse the memory instead of timing its
        // growth.
        commands.clear();
        for (int i = 0; i < count; ++i) {
            animations[i]->Update(1.0f / 60);
            skeletons[i]->AppendDrawCommands(commands, Affine2::Translation({0.02f * i, 0}), 0,
                                             static_cast<float>(i));
        }
        // Makes the compiler treat the commands as read, so it can't drop the work that wrote
        // them.
        benchmark::DoNotOptimize(commands.data());
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = static_cast<double>(commands.size());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SkeletonUpdateAndDraw)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fg
