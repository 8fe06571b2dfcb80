#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fg {

// A replay as it travels to the server: zlib's stream format around the encoded bytes. Input
// frames repeat a lot, so a run shrinks to a small fraction.
std::vector<std::uint8_t> CompressReplayBytes(std::span<const std::uint8_t> encoded);

// Nothing for bytes that are not one whole zlib stream or that would inflate past `maxBytes`:
// an upload may be built to expand without end. Inflates in steps and stops at the first one
// past the limit; the result never holds more than `maxBytes` of memory.
std::optional<std::vector<std::uint8_t>> DecompressReplayBytes(
    std::span<const std::uint8_t> compressed, std::size_t maxBytes);

}  // namespace fg
