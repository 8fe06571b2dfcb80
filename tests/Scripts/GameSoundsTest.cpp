/*
 * Renders the game's sounds and measures the samples, so that a bad clip is found without
 * listening. One test looks up clips by name; the others run once for each entry of the effect
 * table or the song table, so a new entry is tested without further work. Effects are checked for
 * length, loudness and quiet ends, songs for patterns that fit their loop and for a smooth seam.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "Scripts/GameSounds.h"
#include "platform/audio/NoteList.h"

namespace fg {
namespace {

// The largest value of a signed 16-bit sample; the limits below are fractions of it.
constexpr int kFullScale = 32767;

std::vector<std::string> NamesOf(const auto& table) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : table) {
        names.push_back(name);
    }
    return names;
}

// Samples are widened to int before the sign is dropped, because 32768 does not fit in 16 bits. An
// empty buffer gives 0.
int Peak(const PcmBuffer& pcm) {
    int peak = 0;
    for (std::int16_t s : pcm.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

TEST(GameSounds, BankHoldsEveryClipTheGameAsksFor) {
    const SoundBank bank = MakeGameSoundBank();
    for (const char* name :
         {"throw", "hit", "fortHit", "blast", "click", "step_light", "step_heavy", "freeze",
          "poison", "levelUp", "summon", "coin", "theme", "menuTheme"}) {
        EXPECT_TRUE(bank.Contains(name)) << name;
    }
    EXPECT_TRUE(bank.IsSong("theme"));
    EXPECT_FALSE(bank.IsSong("coin"));
    // An unknown name gives an empty result rather than a failure, so callers can test for it.
    EXPECT_FALSE(bank.Duration("nothing"));
    EXPECT_FALSE(bank.Render("nothing"));
}

class GameEffect : public testing::TestWithParam<std::string> {};

TEST_P(GameEffect, IsShortCleanAndBelowFullScale) {
    const PcmBuffer pcm = *MakeGameSoundBank().Render(GetParam());
    ASSERT_GT(pcm.Frames(), 0u);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_LT(pcm.Duration(), 2);
    // The bank states a duration separately from rendering, and the two must agree.
    EXPECT_DOUBLE_EQ(pcm.Duration(), *MakeGameSoundBank().Duration(GetParam()));

    const int peak = Peak(pcm);
    EXPECT_LT(peak, 0.9 * kFullScale);
    // The lower limit catches clips that are almost silent, the upper one keeps headroom below
    // clipping.
    EXPECT_GT(peak, 0.1 * kFullScale);
    // Starting or stopping away from zero is heard as a click.
    EXPECT_LT(std::abs(pcm.samples.front()), 0.005 * kFullScale);
    EXPECT_LT(std::abs(pcm.samples.back()), 0.005 * kFullScale);
    // Summed as double from the 0.0 start. A mean far from zero would be a constant offset, which
    // wastes headroom.
    const double mean =
        std::accumulate(pcm.samples.begin(), pcm.samples.end(), 0.0) / pcm.samples.size();
    EXPECT_LT(std::abs(mean), 0.01 * peak);
}

// The clip name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Bank, GameEffect, testing::ValuesIn(NamesOf(GameSoundEffects())),
                         [](const auto& info) { return info.param; });

class GameSong : public testing::TestWithParam<std::string> {
  protected:
    Song song() const { return GameSongs().at(GetParam()); }
};

// A pattern that does not fit the loop a whole number of times is cut off mid-phrase.
TEST_P(GameSong, EveryTrackReadsAndFillsTheLoopExactly) {
    // The range refers to a member of a temporary song, which keeps that whole song alive until
    // the loop ends.
    for (const Track& track : song().tracks) {
        std::string error;
        const auto notes = ParseNoteList(track.notes, error);
        ASSERT_TRUE(notes) << track.name << ": " << error;
        // A pattern of 16 beats fits a loop of 64 four times; one of 24 would leave 16 over and
        // fail.
        EXPECT_EQ(std::fmod(song().beats, TotalBeats(*notes)), 0) << track.name;
    }
    EXPECT_GE(song().tracks.size(), 3u);
}

TEST_P(GameSong, LoopsSeamlesslyInStereoBelowFullScale) {
    const PcmBuffer pcm = *MakeGameSoundBank().Render(GetParam());
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_GE(pcm.Duration(), 30);
    EXPECT_LE(pcm.Duration(), 60);
    EXPECT_LT(Peak(pcm), 0.9 * kFullScale);

    // The jump from the last frame back to the first must be no bigger than the steps around it.
    const std::size_t frames = pcm.Frames();
    for (int c = 0; c < 2; ++c) {
        // Stereo samples alternate left and right, so a frame starts at twice its number. The
        // modulo wraps the frame after the last back to the first.
        const auto at = [&](std::size_t frame) {
            return static_cast<int>(pcm.samples[(frame % frames) * 2 + c]);
        };
        int neighbourhood = 0;
        for (std::size_t i = frames - 32; i < frames + 32; ++i) {
            // The step from the last frame to frame 0 is the one under test, so it must not raise
            // its own limit.
            if (i != frames - 1) {
                neighbourhood = std::max(neighbourhood, std::abs(at(i + 1) - at(i)));
            }
        }
        EXPECT_LE(std::abs(at(0) - at(frames - 1)), neighbourhood) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Bank, GameSong, testing::ValuesIn(NamesOf(GameSongs())),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace fg
