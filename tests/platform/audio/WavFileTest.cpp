/*
 * These tests write sounds to WAV files in a temporary directory and read the bytes back. The
 * header is checked field by field at fixed offsets, and the export of a whole bank is compared
 * with EncodeWav of each rendered clip. Failures to write must come back as false together with a
 * logged message that names the path. The fixture gives each test its own directory but does not
 * create it, and some tests depend on its absence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/audio/GameSounds.h"
#include "platform/audio/SoundExport.h"
#include "platform/audio/WavFile.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// Starts at the highest byte and shifts the rest in below it: the bytes 2C 01 give 0x01 << 8 |
// 0x2C = 300. The cast to an unsigned byte stops values from 0x80 up from being sign-extended over
// the higher bits. At most four bytes fit.
std::uint32_t ReadLittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

class WavFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) /
               testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left behind.
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string Slurp(const std::filesystem::path& path) {
        // Binary mode keeps line-ending translation from altering the bytes.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path dir_;
};

TEST_F(WavFile, WritesAStandardHeaderAndLittleEndianSamples) {
    std::filesystem::create_directories(dir_);
    const PcmBuffer pcm{.channels = 2, .samples = {1, -2, 300, -32768}};
    ASSERT_TRUE(WriteWav(dir_ / "a.wav", pcm));

    const std::string bytes = Slurp(dir_ / "a.wav");
    // A 44-byte header, then four samples of two bytes. Fatal because the reads below index up to
    // byte 51.
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 52 - 8 = 44.
    EXPECT_EQ(ReadLittleEndian(bytes, 4, 4), 36u + 8u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(ReadLittleEndian(bytes, 20, 2), 1u);  // integer PCM
    EXPECT_EQ(ReadLittleEndian(bytes, 22, 2), 2u);
    EXPECT_EQ(ReadLittleEndian(bytes, 24, 4), 44100u);
    // Bytes per second: 44100 frames of two channels with two bytes each, which is also why the
    // frame size below is 4.
    EXPECT_EQ(ReadLittleEndian(bytes, 28, 4), 44100u * 4);
    EXPECT_EQ(ReadLittleEndian(bytes, 32, 2), 4u);
    EXPECT_EQ(ReadLittleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(ReadLittleEndian(bytes, 40, 4), 8u);
    EXPECT_EQ(ReadLittleEndian(bytes, 44, 2), 1u);
    // Negative samples are stored in two's complement, so -2 reads back as 0xfffe and -32768 as
    // 0x8000.
    EXPECT_EQ(ReadLittleEndian(bytes, 46, 2), 0xfffeu);
    EXPECT_EQ(ReadLittleEndian(bytes, 48, 2), 300u);
    EXPECT_EQ(ReadLittleEndian(bytes, 50, 2), 0x8000u);
}

TEST_F(WavFile, UnwritablePathIsReportedNotThrown) {
    test::LogCapture log;
    // Neither dir_ nor the directory inside it exists, so the file cannot be opened.
    EXPECT_FALSE(WriteWav(dir_ / "missing" / "a.wav", PcmBuffer{}));
    EXPECT_TRUE(log.Contains("a.wav")) << log.Text();
}

TEST_F(WavFile, ExportWritesOneFilePerClip) {
    const SoundBank bank({{"beep", SoundRecipe{.layers = {{.length = 0.01f}}}}},
                         {{"tune", Song{.bpm = 600, .beats = 1, .tracks = {}}}});
    // The export has to create both missing directory levels. The song has no tracks, yet it must
    // still get a file.
    ASSERT_TRUE(ExportSoundBank(bank, dir_ / "nested"));
    EXPECT_EQ(Slurp(dir_ / "nested" / "beep.wav"), EncodeWav(*bank.Render("beep")));
    EXPECT_EQ(Slurp(dir_ / "nested" / "tune.wav"), EncodeWav(*bank.Render("tune")));
}

TEST_F(WavFile, ExportIntoAFileFailsWithAMessage) {
    std::filesystem::create_directories(dir_);
    // The temporary stream closes at the end of this statement, so a plain file already stands
    // where the export needs a directory.
    std::ofstream(dir_ / "taken") << "x";
    test::LogCapture log;
    EXPECT_FALSE(ExportSoundBank(MakeGameSoundBank(), dir_ / "taken"));
    EXPECT_TRUE(log.Contains("taken")) << log.Text();
}

}  // namespace
}  // namespace fg
