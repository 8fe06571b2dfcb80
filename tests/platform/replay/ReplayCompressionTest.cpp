/*
 * Packs a mostly zero buffer, checks that it shrinks and inflates back unchanged, then feeds
 * altered copies to the decompressor, which must return an empty result for each one.
 */
#include <gtest/gtest.h>

#include "platform/replay/ReplayCompression.h"

namespace fg {
namespace {

TEST(ReplayCompression, InflatesOnlyWholeStreamsWithinTheLimit) {
    std::vector<std::uint8_t> replay(100000);
    // Every seventh byte carries the low byte of its index, so byte 259 holds 3, and the rest are
    // zero: compressible, yet not uniform.
    for (std::size_t i = 0; i < replay.size(); ++i)
        replay[i] = static_cast<std::uint8_t>(i % 7 == 0 ? i : 0);
    std::vector<std::uint8_t> packed = CompressReplayBytes(replay);
    EXPECT_LT(packed.size(), replay.size() / 4);
    EXPECT_EQ(DecompressReplayBytes(packed, replay.size()), replay);

    std::vector<std::uint8_t> cut(packed.begin(), packed.end() - 1);
    std::vector<std::uint8_t> trailing = packed;
    trailing.push_back(0);
    std::vector<std::uint8_t> flipped = packed;
    flipped[packed.size() / 2] ^= 0x5a;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // The first case is an intact stream whose limit is one byte short.
        std::size_t limit;
    } cases[] = {
        {"past the limit", packed, replay.size() - 1},
        {"cut", cut, replay.size()},
        {"trailing bytes", trailing, replay.size()},
        {"damaged", flipped, replay.size()},
        {"empty", {}, replay.size()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecompressReplayBytes(c.bytes, c.limit)) << c.name;
}

}  // namespace
}  // namespace fg
