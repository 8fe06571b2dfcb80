/*
 * Builds a whole WAV file in memory: a 44-byte header, whose sizes are worked out from the sample
 * count, then the samples in their stored order.
 */
#include "platform/audio/WavFile.h"

#include <cstdint>
#include <string>

namespace fg {

namespace {

// WAV is little-endian whatever the machine is.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

}  // namespace

std::string EncodeWav(const PcmBuffer& pcm) {
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // Counts what follows the first 8 bytes: 100 stereo frames make 400 data bytes, so this holds
    // 436 in a file of 444.
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);  // size of the format block
    PutLittleEndian(bytes, 1, 2);   // integer PCM
    PutLittleEndian(bytes, channels, 2);
    PutLittleEndian(bytes, kSampleRate, 4);
    // Bytes per second, then bytes per frame across all channels.
    PutLittleEndian(bytes, kSampleRate * channels * 2, 4);
    PutLittleEndian(bytes, channels * 2, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, dataBytes, 4);
    for (std::int16_t sample : pcm.samples) {
        // Keeps the sign bits as they are: -2 becomes 0xFFFE and is written FE FF.
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

}  // namespace fg
