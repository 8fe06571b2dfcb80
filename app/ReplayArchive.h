#pragma once

#include <filesystem>
#include <optional>

#include "platform/replay/ReplayFile.h"

namespace fg::app {

// How many windowed runs the archive keeps; the oldest go first.
inline constexpr int kKeptReplays = 5;

// $XDG_STATE_HOME/floeguard/replays, else ~/.local/state/floeguard/replays; none without either.
std::optional<std::filesystem::path> ReplayArchiveDirectory(const char* xdgStateHome,
                                                            const char* home);

// Stores the replay as the newest of the directory's runs (run-<sequence>-<date>.fgreplay) and
// removes all but the newest kKeptReplays. Returns the new file, or none after a message.
std::optional<std::filesystem::path> ArchiveReplay(const std::filesystem::path& directory,
                                                   const Replay& replay);

}  // namespace fg::app
