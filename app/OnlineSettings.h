#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fg::app {

// The online keys of the settings file (docs/settings.md).
struct OnlineSettings {
    std::string backendUrl;
    bool analytics = true;
};

// Reads `backendUrl` and `analytics` from `file`; a missing file or key gives `defaultUrl` and
// analytics on, a bad value is reported and gives the default.
OnlineSettings LoadOnlineSettings(const std::filesystem::path& file, std::string_view defaultUrl);

}  // namespace fg::app
