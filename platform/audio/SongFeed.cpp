#include "platform/audio/SongFeed.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace fg {

void SongFeed::Effect(int, void* stream, int bytes, void* feed) {
    auto* self = static_cast<SongFeed*>(feed);
    std::span out(static_cast<std::uint8_t*>(stream), static_cast<std::size_t>(bytes));
    // The mixer works in float, where zero bytes are silence. A late worker costs a gap.
    const std::size_t read = self->ready() ? self->ring_.Read(out) : 0;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(read), out.end(), 0);
}

void SongFeed::EffectDone(int, void* feed) {
    static_cast<SongFeed*>(feed)->Release();
}

}  // namespace fg
