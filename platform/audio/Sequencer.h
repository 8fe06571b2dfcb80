#pragma once

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/Song.h"
#include "platform/audio/SongSchedule.h"

namespace fg {

// Stereo PCM of one whole loop of the song. A track whose notes cannot be read is left out with
// a message on stderr.
PcmBuffer RenderSong(const Song& song);

}  // namespace fg
