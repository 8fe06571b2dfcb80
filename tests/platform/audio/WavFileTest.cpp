/*
 * Encodes two stereo frames as a WAV file and checks the header fields and samples at their byte
 * offsets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/WavFile.h"

namespace fg {
namespace {

std::uint32_t ReadLittleEndian(const std::string& bytes, std::size_t at, int size) {
    // Goes from the last byte down, so the first ends up lowest: 2c 01 gives 0x012c, 300. The cast
    // to an unsigned byte stops values above 0x7f from being sign-extended over the rest.
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST(WavFile, EncodesAStandardHeaderAndLittleEndianSamples) {
    const PcmBuffer pcm{.channels = 2, .samples = {1, -2, 300, -32768}};
    const std::string bytes = EncodeWav(pcm);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 + 8 - 8.
    EXPECT_EQ(ReadLittleEndian(bytes, 4, 4), 36u + 8u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(ReadLittleEndian(bytes, 20, 2), 1u);  // integer PCM
    EXPECT_EQ(ReadLittleEndian(bytes, 22, 2), 2u);
    EXPECT_EQ(ReadLittleEndian(bytes, 24, 4), 44100u);
    // Bytes per second: 2 channels of 2 bytes make 4 per frame.
    EXPECT_EQ(ReadLittleEndian(bytes, 28, 4), 44100u * 4);
    EXPECT_EQ(ReadLittleEndian(bytes, 32, 2), 4u);
    EXPECT_EQ(ReadLittleEndian(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(ReadLittleEndian(bytes, 40, 4), 8u);
    EXPECT_EQ(ReadLittleEndian(bytes, 44, 2), 1u);
    // -2 in two's complement.
    EXPECT_EQ(ReadLittleEndian(bytes, 46, 2), 0xfffeu);
    EXPECT_EQ(ReadLittleEndian(bytes, 48, 2), 300u);
    EXPECT_EQ(ReadLittleEndian(bytes, 50, 2), 0x8000u);
}

}  // namespace
}  // namespace fg
