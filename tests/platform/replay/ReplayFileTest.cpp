/*
 * Builds replays in memory, encodes them to bytes and decodes them again, expecting equality down
 * to the sign of a zero. The same encoded bytes are then cut, extended, edited or relabelled to
 * see which error the decoder reports. Decoding takes the running game's version as its second
 * argument, so a well-formed file can still be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/replay/ReplayFile.h"
#include "platform/util/Random.h"

namespace fg {
namespace {

constexpr const char* kGame = "1.2.3";

// Frames share a 1280x720 screen unless the caller changes it, and input not passed here keeps its
// default.
ReplayFrame Frame(float seconds, Vec2 pointer, bool held = false) {
    ReplayFrame f;
    f.frameSeconds = seconds;
    f.input.pointerPosition = pointer;
    f.input.pointerHeld = held;
    f.screenSize = {1280, 720};
    return f;
}

// Every kind of value each field can take, each next to a frame that differs from it.
Replay EveryKindOfFrame() {
    Replay r;
    // The values sit at the edges of their types: a seed using all 64 bits, the lowest 32-bit
    // integer and a negative zero. That integer is written as a subtraction because 2147483648
    // does not fit an int literal.
    r.header = {kGame,
                0xfedcba9876543210ull,
                {{"scene", "GamePlayScene"}, {"summon", "gunner,tank"}},
                {{"FG_Character", std::string("ib_cat")},
                 {"FG_StatsTotalKills", std::int32_t{-2147483647 - 1}},
                 {"FG_MusicVolume", -0.0f}}};
    // A sixtieth of a second is 16666.67 microseconds, not a whole number, so it must survive
    // without rounding.
    r.frames.push_back(Frame(1.0f / 60, {0, 0}));                       // a raw frame time
    r.frames.push_back(Frame(1.0f / 60, {640, 360}));                   // the same time, a step
    r.frames.push_back(Frame(QuantizeFrameSeconds(0.0171f), {-5, 3}));  // microseconds
    r.frames.push_back(Frame(0, {12.25f, 1e-3f}, true));                // a stopped clock
    r.frames.back().input.pointerPressed = true;
    r.frames.push_back(Frame(0.1f, {12.25f, 1e-3f}, true));
    // The text mixes a one-byte letter, a two-byte character and two control characters, all of
    // which must come back unchanged.
    r.frames.back().text = "a\xc3\xa9\b\n";
    r.frames.back().input.escapeDown = true;
    r.frames.push_back(Frame(0.1f, {3e7f, -3e7f}));
    r.frames.back().input.pointerReleased = true;
    // Letters are bits counted from 'a', so this sets bit 5 for 'f' and bit 25 for 'z', the last
    // one.
    r.frames.back().input.lettersDown = (1u << ('f' - 'a')) | (1u << 25);
    r.frames.back().screenSize = {2340, 1080};
    r.frames.push_back(Frame(kReplayLongestFrame, {3e7f, -3e7f}));
    r.frames.back().screenSize = {2340, 1080};
    return r;
}

TEST(ReplayFile, ReadsBackExactlyWhatItWrote) {
    Replay written = EveryKindOfFrame();
    ReplayReadResult read = DecodeReplay(EncodeReplay(written), kGame);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.replay, written);
    // Negative zero equals positive zero, so the comparison above would miss a lost sign. Index 2
    // is the music volume.
    EXPECT_TRUE(std::signbit(std::get<float>(read.replay.header.profile[2].value)));
    EXPECT_TRUE(DecodeReplay(EncodeReplay(Replay{}), "").ok());
}

TEST(ReplayFile, AFifteenMinuteWindowedRunStaysWellUnderAMegabyte) {
    // A pointer that moves every frame and uneven frame times: the most a player gives.
    Replay r;
    r.header.gameVersion = kGame;
    Random random(3);
    // Fifteen minutes at 60 frames a second make 54000 frames, so the 512 KiB bound below leaves
    // under ten bytes a frame.
    const int frames = 15 * 60 * 60;
    for (int i = 0; i < frames; ++i) {
        ReplayFrame f = Frame(
            QuantizeFrameSeconds(random.Range(0.0150f, 0.0185f)),
            {static_cast<float>(random.Range(0, 1280)), static_cast<float>(random.Range(0, 720))},
            i % 90 < 40);
        // Each cycle of 90 frames begins with a press, and the pointer stays held for the first
        // 40.
        f.input.pointerPressed = i % 90 == 0;
        r.frames.push_back(f);
    }
    std::vector<std::uint8_t> bytes = EncodeReplay(r);
    EXPECT_LT(bytes.size(), 512u * 1024);
    ReplayReadResult read = DecodeReplay(bytes, kGame);
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(read.replay.frames, r.frames);
}

TEST(ReplayFile, RefusesACutOrDamagedFileWithAMessage) {
    const std::vector<std::uint8_t> good = EncodeReplay(EveryKindOfFrame());
    // A refusal must come with a message and leave no frames behind, so a caller cannot play part
    // of a bad file.
    auto refused = [](const std::vector<std::uint8_t>& bytes, const char* what) {
        ReplayReadResult read = DecodeReplay(bytes, kGame);
        EXPECT_FALSE(read.ok()) << what;
        EXPECT_FALSE(read.message.empty()) << what;
        EXPECT_TRUE(read.replay.frames.empty()) << what;
        return read.error;
    };
    for (int tenth = 0; tenth < 10; ++tenth) {
        std::size_t size = good.size() * static_cast<std::size_t>(tenth) / 10;
        ReplayError error = refused({good.begin(), good.begin() + static_cast<long>(size)}, "cut");
        // With fewer than six bytes the file cannot be recognised at all; from six on it is known
        // as a replay, and the cut counts as damage.
        EXPECT_EQ(error, size < 6 ? ReplayError::NotAReplay : ReplayError::Damaged) << size;
    }
    refused({good.begin(), good.end() - 1}, "last byte cut");
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    refused(longer, "a byte too many");
    // One bit is flipped in each byte after the first six in turn, so no position may go
    // unnoticed, whatever field it belongs to.
    for (std::size_t i = 6; i < good.size(); ++i) {
        std::vector<std::uint8_t> edited = good;
        edited[i] ^= 0x10;
        EXPECT_EQ(refused(edited, "edited"), ReplayError::Damaged) << i;
    }
    Random random(99);
    for (int n = 0; n < 200; ++n) {
        std::vector<std::uint8_t> noise(static_cast<std::size_t>(random.Range(0, 400)));
        for (auto& b : noise) {
            b = static_cast<std::uint8_t>(random.NextU32());
        }
        // Even rounds borrow the real first six bytes, which takes the decoder beyond recognition
        // and into the random data.
        if (n % 2 == 0 && noise.size() >= 6) {  // past the magic too
            std::copy(good.begin(), good.begin() + 6, noise.begin());
        }
        refused(noise, "noise");
    }
}

TEST(ReplayFile, RefusesAnotherVersionByName) {
    std::vector<std::uint8_t> bytes = EncodeReplay(EveryKindOfFrame());
    ReplayReadResult otherGame = DecodeReplay(bytes, "1.2.4");
    EXPECT_EQ(otherGame.error, ReplayError::OtherVersion);
    EXPECT_NE(otherGame.message.find("1.2.3"), std::string::npos) << otherGame.message;
    EXPECT_NE(otherGame.message.find("1.2.4"), std::string::npos) << otherGame.message;

    // Byte 4 holds the format version. Although this edit changes the file, the answer is another
    // version rather than damage, so the format is judged first.
    bytes[4] = kReplayFormatVersion + 1;
    ReplayReadResult otherFormat = DecodeReplay(bytes, kGame);
    EXPECT_EQ(otherFormat.error, ReplayError::OtherVersion);
    EXPECT_NE(otherFormat.message.find("format"), std::string::npos) << otherFormat.message;
}

TEST(ReplayFile, MeasuredFrameTimesRoundToWholeMicroseconds) {
    // Both inputs lie nearest to 16667 microseconds and must give the identical float.
    EXPECT_EQ(QuantizeFrameSeconds(0.0166667f), QuantizeFrameSeconds(0.016667f));
    EXPECT_FLOAT_EQ(QuantizeFrameSeconds(0.0166667f), 0.016667f);
    EXPECT_EQ(QuantizeFrameSeconds(-1), 0.0f);
    EXPECT_EQ(QuantizeFrameSeconds(NAN), 0.0f);
    EXPECT_EQ(QuantizeFrameSeconds(5), kReplayLongestFrame);
}

}  // namespace
}  // namespace fg
