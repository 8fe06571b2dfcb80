#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/prefs/Sqlite.h"

namespace fg {

// An open, checked profile database ready for the `prefs` table.
struct ProfileDatabase {
    SqliteConnection db;                              // null only if SQLite could not even start
    std::filesystem::path file;                       // empty when the profile lives in memory
    std::optional<std::filesystem::path> movedAside;  // where a damaged profile was put, if any
};

// $XDG_DATA_HOME/PROGRAM, else $HOME/.local/share/PROGRAM; nothing if neither is usable.
std::optional<std::filesystem::path> DefaultProfileDirectory(const char* xdgDataHome,
                                                             const char* home,
                                                             std::string_view program);

// Opens <directory>/profile.db, creating both if missing. A file that is not a healthy profile
// of ours is renamed aside and a fresh one started; when nothing can be written the profile
// falls back to memory. Every such event is explained on stderr. Never throws.
ProfileDatabase OpenProfileDatabase(const std::filesystem::path& directory);

// A profile that is gone when the game exits.
ProfileDatabase OpenMemoryProfileDatabase();

// First free name "<file>.corrupt-YYYYMMDD-HHMMSS", then "...-HHMMSS-1", "-2", ...
std::filesystem::path MoveAsideName(const std::filesystem::path& file, const std::tm& when);

}  // namespace fg
