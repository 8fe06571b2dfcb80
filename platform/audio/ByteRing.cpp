/*
 * A lock-free byte queue of fixed size for one writing and one reading thread. written_ and read_
 * are running totals: their difference is what is queued, and their remainder by the capacity is
 * the position in the buffer. Each side advances only its own total, and the other side's acquire
 * load pairs with that release.
 */
#include "platform/audio/ByteRing.h"

#include <algorithm>
#include <cstring>

namespace fg {

ByteRing::ByteRing(std::size_t capacity) : bytes_(capacity) {}

std::size_t ByteRing::FreeBytes() const {
    return bytes_.size() -
           (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

std::size_t ByteRing::QueuedBytes() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
}

std::size_t ByteRing::Write(std::span<const std::uint8_t> bytes) {
    const std::size_t count = std::min(bytes.size(), FreeBytes());
    // Also keeps a zero capacity from reaching the modulo below.
    if (count == 0) {
        return 0;
    }
    const std::size_t at = written_.load(std::memory_order_relaxed) % bytes_.size();
    const std::size_t first = std::min(count, bytes_.size() - at);
    std::memcpy(bytes_.data() + at, bytes.data(), first);
    // The part that wraps: with capacity 8, at 6 and count 5, two bytes go to the end and three to
    // the start.
    std::memcpy(bytes_.data(), bytes.data() + first, count - first);
    // Publishes the bytes: the reader sees the new total only after they are in place.
    written_.fetch_add(count, std::memory_order_release);
    return count;
}

std::size_t ByteRing::Read(std::span<std::uint8_t> out) {
    const std::size_t count = std::min(out.size(), QueuedBytes());
    if (count == 0) {
        return 0;
    }
    const std::size_t at = read_.load(std::memory_order_relaxed) % bytes_.size();
    const std::size_t first = std::min(count, bytes_.size() - at);
    std::memcpy(out.data(), bytes_.data() + at, first);
    std::memcpy(out.data() + first, bytes_.data(), count - first);
    // Hands the space back only after the bytes were copied out.
    read_.fetch_add(count, std::memory_order_release);
    return count;
}

}  // namespace fg
