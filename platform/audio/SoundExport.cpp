/*
 * Renders each name in a bank to its own WAV file, carrying on past a failed write and reporting
 * the failure at the end.
 */
#include "platform/audio/SoundExport.h"

#include <system_error>

#include "platform/audio/GameSounds.h"
#include "platform/audio/WavFile.h"
#include "platform/util/Log.h"

namespace fg {

bool ExportSoundBank(const SoundBank& bank, const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        log::Error("audio: cannot create '{}': {}", dir.string(), error.message());
        return false;
    }
    bool allWritten = true;
    for (const std::string& name : bank.Names()) {
        // WriteWav stands left of && so that it still runs after an earlier failure.
        allWritten = WriteWav(dir / (name + ".wav"), *bank.Render(name)) && allWritten;
    }
    return allWritten;
}

bool ExportSoundBank(const std::filesystem::path& dir) {
    return ExportSoundBank(MakeGameSoundBank(), dir);
}

}  // namespace fg
