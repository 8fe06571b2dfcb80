#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fg {

// A fixed-size queue of bytes between exactly one writing and one reading thread, without locks,
// so the audio thread never waits for the one that fills it.
class ByteRing {
  public:
    explicit ByteRing(std::size_t capacity);  // above 0

    // Writer: how much fits now, and appends up to that much; returns the bytes taken.
    std::size_t FreeBytes() const;
    std::size_t Write(std::span<const std::uint8_t> bytes);
    // Reader: how much is queued, and takes up to `out.size()`; returns the bytes read.
    std::size_t QueuedBytes() const;
    std::size_t Read(std::span<std::uint8_t> out);

  private:
    std::vector<std::uint8_t> bytes_;
    // Running totals; their difference is what is queued.
    std::atomic<std::size_t> written_ = 0;
    std::atomic<std::size_t> read_ = 0;
};

}  // namespace fg
