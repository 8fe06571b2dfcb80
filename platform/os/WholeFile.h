#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fg {

// A file's bytes, or nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace fg
