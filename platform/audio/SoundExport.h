#pragma once

#include <filesystem>

#include "platform/audio/SoundBank.h"

namespace fg {

// Writes every clip of `bank` as `<dir>/<name>.wav`, creating `dir` if needed, so the sounds can
// be auditioned. Returns false, with the reason on stderr, if any file could not be written;
// the others are still written.
bool ExportSoundBank(const SoundBank& bank, const std::filesystem::path& dir);

// The same for the game's own sounds and music.
bool ExportSoundBank(const std::filesystem::path& dir);

}  // namespace fg
