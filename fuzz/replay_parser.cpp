// Any bytes given to the replay reader: it must refuse or accept them without a crash or a
// sanitizer finding, and whatever it accepts must write back to a file that reads the same.
// The checksum is made to fit first; otherwise almost every mutation would stop at it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Version.h"
#include "platform/replay/ReplayFile.h"

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1u) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4) {
        std::uint32_t crc = Crc32(bytes.data(), bytes.size() - 4);
        for (int i = 0; i < 4; ++i) {
            bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
    }
    fg::ReplayReadResult read = fg::DecodeReplay(bytes, fg::kVersion);
    if (read.ok()) {
        fg::ReplayReadResult again = fg::DecodeReplay(fg::EncodeReplay(read.replay), fg::kVersion);
        if (!again.ok() || !(again.replay == read.replay)) {
            std::abort();
        }
    }
    return 0;
}
