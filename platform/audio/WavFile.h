#pragma once

#include <string>

#include "platform/audio/PcmBuffer.h"

namespace fg {

// The bytes of a 16-bit PCM WAV file holding `pcm`; SDL_mixer loads sounds from this form too.
std::string EncodeWav(const PcmBuffer& pcm);

}  // namespace fg
