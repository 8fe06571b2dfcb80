#pragma once

#include <cstddef>

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/Song.h"

namespace fg {

std::size_t SongFrames(const Song& song);

// Stereo PCM of one loop of the song. A track whose notes cannot be read is left out with a
// message on stderr.
PcmBuffer RenderSong(const Song& song);

}  // namespace fg
