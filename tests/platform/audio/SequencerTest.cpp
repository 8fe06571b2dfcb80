/*
 * These tests render tiny songs with RenderSong and measure loudness in chosen time windows to see
 * where notes sound. At 60 bpm a beat is one second, so beat numbers in the note text can be read
 * as seconds in the checks. Silent windows must be exactly zero, while sounding ones need only
 * exceed a level well above rounding noise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/Sequencer.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// The 0.2 s release matters to the tests: a note is heard for that long after its written end.
Instrument Sine() {
    return {.partials = {{.envelope = {.attack = 0.01f, .release = 0.2f}}}};
}

// One second a beat; `notes` loop over a four-second song.
Song FourBeats(std::string notes) {
    return {.bpm = 60, .beats = 4, .tracks = {{.name = "t", .instrument = Sine(), .notes = notes}}};
}

// Covers both channels together over the half-open window from `fromSeconds` to `toSeconds`. The
// window must not be empty, or the division is by zero, and must lie inside the buffer.
double Rms(const PcmBuffer& pcm, double fromSeconds, double toSeconds) {
    const std::size_t from = SecondsToFrames(fromSeconds) * pcm.channels;
    const std::size_t to = SecondsToFrames(toSeconds) * pcm.channels;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(Sequencer, NotesLandOnTheirBeats) {
    const PcmBuffer pcm = RenderSong(FourBeats("r A4 r:2"));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.Frames(), SecondsToFrames(4));
    EXPECT_EQ(Rms(pcm, 0, 1), 0);
    EXPECT_GT(Rms(pcm, 1.1, 1.8), 1000);
    // The note runs from 1 s to 2 s and its release ends at 2.2 s, so nothing may be left from 2.5
    // s on.
    EXPECT_EQ(Rms(pcm, 2.5, 4), 0);
}

TEST(Sequencer, ShortPatternsRepeatToFillTheSong) {
    const PcmBuffer pcm = RenderSong(FourBeats("A4:0.5 r:1.5"));
    EXPECT_GT(Rms(pcm, 0.1, 0.4), 1000);
    // The pattern is two beats long and so starts again at 2 s, which makes this the same stretch
    // of the note as the line above.
    EXPECT_GT(Rms(pcm, 2.1, 2.4), 1000);
    EXPECT_EQ(Rms(pcm, 1, 2), 0);
}

// A note still sounding at the end of the loop rings on at its start, so the repeat is seamless.
TEST(Sequencer, TailsWrapAroundTheLoopPoint) {
    const PcmBuffer pcm = RenderSong(FourBeats("r:3 A4:2"));
    // The note starts at 3 s and lasts two beats, to 5 s in a 4 s loop. Its second half therefore
    // lands on 0 s to 1 s, and its release is over by 1.2 s.
    EXPECT_GT(Rms(pcm, 0, 0.8), 1000);
    EXPECT_EQ(Rms(pcm, 1.5, 3), 0);

    const std::size_t last = pcm.Frames() - 1;
    for (int c = 0; c < pcm.channels; ++c) {
        const auto at = [&](std::size_t frame) { return pcm.samples[frame * pcm.channels + c]; };
        const int seam = std::abs(at(0) - at(last));
        const int before = std::abs(at(last) - at(last - 1));
        const int after = std::abs(at(1) - at(0));
        // The seam may be up to twice the larger neighbouring step, plus 2 for rounding to whole
        // samples.
        EXPECT_LE(seam, 2 * std::max(before, after) + 2) << "channel " << c;
    }
}

TEST(Sequencer, UnreadableTrackIsLeftOutAndNamed) {
    Song song = FourBeats("A4:4");
    song.tracks.push_back({.name = "broken", .instrument = Sine(), .notes = "A4 Q9"});
    test::LogCapture log;
    const PcmBuffer pcm = RenderSong(song);
    EXPECT_TRUE(log.Contains("broken")) << log.Text();
    EXPECT_TRUE(log.Contains("Q9")) << log.Text();
    // The broken track must leave no trace, not even the A4 that precedes its bad token.
    EXPECT_EQ(pcm.samples, RenderSong(FourBeats("A4:4")).samples);
}

}  // namespace
}  // namespace fg
