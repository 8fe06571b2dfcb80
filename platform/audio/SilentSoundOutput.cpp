/*
 * Clip lengths come from the bank, and a set of names already reported keeps a repeated unknown
 * one out of the log.
 */
#include "platform/audio/SilentSoundOutput.h"

#include "platform/util/Log.h"

namespace fg {

std::optional<double> SilentSoundOutput::ClipDuration(std::string_view clip) {
    if (!bank_.Contains(clip)) {
        if (reportedUnknown_.emplace(clip).second) {
            log::Warn("audio: no clip named '{}'", clip);
        }
        return std::nullopt;
    }
    return bank_.Duration(clip);
}

}  // namespace fg
