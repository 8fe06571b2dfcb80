/*
 * Holds the streamed song to the whole-loop render, sample for sample. A song is mixed once to
 * find its peak, then mixed again from a fresh stream in uneven blocks and converted with that
 * peak, and the result is compared with RenderSong repeated end to end. The cases are songs whose
 * notes or echoes reach over the loop point, where a stream has most to carry from one pass to the
 * next. Songs with nothing to play must come out as zeros.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "Scripts/GameSounds.h"
#include "platform/audio/PcmLevel.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/SongStream.h"

namespace fg {
namespace {

// Pairs a tone with a short noise burst; only the tone's release varies, to set how far a note
// rings on.
Instrument Pluck(float release) {
    return {
        .partials =
            {{.envelope = {.attack = 0.01f, .decay = 0.2f, .sustain = 0.4f, .release = release}},
             {.wave = Waveform::Noise,
              .ratio = 3,
              .gain = 0.2f,
              .envelope = {.decay = 0.05f, .sustain = 0, .release = 0.05f}}},
        .lowPass = {2000},
        .legato = 0.9f};
}

// Frames of `song` read from a stream in blocks of changing size, over `loops` loops, levelled
// as the whole-loop render levels them.
std::vector<std::int16_t> Streamed(const Song& song, double loops) {
    // Mixing moves a stream forward, so the peak is taken from a stream of its own and the
    // compared one still begins at frame 0. The buffer holds two samples for each frame, left and
    // right.
    SongStream peakPass(song);
    std::vector<float> loop(peakPass.LoopFrames() * 2);
    peakPass.Mix(loop);
    float peak = 0;
    for (float s : loop) {
        peak = std::max(peak, std::abs(s));
    }
    const PcmLevel level(peak, song.drive, song.volume);

    SongStream stream(song);
    const auto frames = static_cast<std::size_t>(loops * static_cast<double>(stream.LoopFrames()));
    std::vector<std::int16_t> out;
    // Sizes in frames, so that block edges fall at uneven places. For 6000 frames the first four
    // blocks give 4617, and the fifth is cut from 2000 to the 1383 that remain.
    const std::size_t blocks[] = {1, 517, 4096, 3, 2000};
    std::vector<float> block;
    for (std::size_t b = 0; out.size() < frames * 2; ++b) {
        block.resize(std::min(blocks[b % 5], frames - out.size() / 2) * 2);
        stream.Mix(block);
        for (float s : block) {
            out.push_back(level(s));
        }
    }
    return out;
}

struct StreamCase {
    std::string name;
    Song song;
};

class SongStreamMatchesTheWholeLoop : public testing::TestWithParam<StreamCase> {};

// Streaming must not change a single sample: the loop played over and over from a stream is the
// whole-loop render repeated, its seam included.
TEST_P(SongStreamMatchesTheWholeLoop, SampleForSample) {
    const Song& song = GetParam().song;
    const PcmBuffer whole = RenderSong(song);
    // A loop and a quarter crosses the seam once and goes on into the second pass; the modulo
    // below wraps the render to match.
    const std::vector<std::int16_t> streamed = Streamed(song, 1.25);
    ASSERT_GT(whole.Frames(), 0u);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        differing += streamed[i] != whole.samples[i % whole.samples.size()];
    }
    EXPECT_EQ(differing, 0u) << "of " << streamed.size() << " samples";
}

// The tracks differ in release, pan and echo share, so mixing up their state would show. At 60
// beats a minute a beat lasts one second.
Song TwoTracks(std::string lead, std::string bass, Echo echo, float beats = 4) {
    return {
        .bpm = 60,
        .beats = beats,
        .tracks =
            {{.name = "lead", .instrument = Pluck(0.4f), .notes = lead, .pan = -0.4f, .echo = 0.5f},
             {.name = "bass",
              .instrument = Pluck(0.8f),
              .notes = bass,
              .gain = 0.7f,
              .pan = 0.3f,
              .echo = 0.2f}},
        .echo = echo,
        .seed = 11};
}

// The bass notes of the first case add up to 4.5 beats in a loop of 4, and the third case holds a
// note of 3 beats in a loop of 2, so both sound past the loop point.
INSTANTIATE_TEST_SUITE_P(
    Songs, SongStreamMatchesTheWholeLoop,
    testing::Values(StreamCase{"TailsAndEchoesCrossTheLoopPoint",
                               TwoTracks("E5 G5 r C6:1.5", "C3:2 G2:2.5", {0.3f, 0.5f, 3})},
                    StreamCase{"EchoesLongerThanTheLoop",
                               TwoTracks("A4:0.5 r:0.5", "E3", {0.45f, 0.6f, 5}, 1)},
                    StreamCase{"NoteLongerThanTheLoop", TwoTracks("A4:3", "r", {}, 2)},
                    StreamCase{"GameTheme", GameSongs().at("theme")}),
    [](const auto& info) { return info.param.name; });

TEST(SongStream, SongWithoutNotesIsSilence) {
    // One song has no tracks and a tempo of zero, the other has tracks made only of rests.
    for (const Song& song :
         {Song{.bpm = 0, .tracks = {}}, TwoTracks("r:4", "r:4", {0.3f, 0.5f, 2})}) {
        SongStream stream(song);
        // Filled with ones, so the test fails if Mix leaves samples untouched or adds to what is
        // there instead of overwriting it.
        std::vector<float> block(3000, 1.0f);
        stream.Mix(block);
        EXPECT_TRUE(std::ranges::all_of(block, [](float s) { return s == 0; }));
    }
}

}  // namespace
}  // namespace fg
