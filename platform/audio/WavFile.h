#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/PcmBuffer.h"

namespace fg {

// The bytes of a 16-bit PCM WAV file holding `pcm`; SDL_mixer loads sounds from this form too.
std::string EncodeWav(const PcmBuffer& pcm);

// Saves as a 16-bit PCM WAV file, so synthesised sounds can be heard in any player. Returns false,
// with the reason on stderr, when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const PcmBuffer& pcm);

}  // namespace fg
