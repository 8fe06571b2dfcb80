#include <benchmark/benchmark.h>

#include <vector>

#include "Scripts/GameSounds.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/SongStream.h"

namespace fg {
namespace {

// The music worker's steady cost: one second of the game's theme mixed in the worker's blocks.
// Its share of one core is this time over a second.
void BM_ThemeStreamedPerSecond(benchmark::State& state) {
    SongStream stream(GameSongs().at("theme"));
    std::vector<float> block(2048 * 2);
    for (auto _ : state) {
        for (int frames = 0; frames < kSampleRate; frames += 2048) {
            stream.Mix(block);
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_ThemeStreamedPerSecond)->Unit(benchmark::kMillisecond);

// What a song's first playing waits for: the pass through the whole loop that finds its peak
// (the whole-loop render costs about the same and held the song in memory).
void BM_ThemeWholeLoop(benchmark::State& state) {
    const Song theme = GameSongs().at("theme");
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderSong(theme).samples.data());
    }
}
BENCHMARK(BM_ThemeWholeLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fg
