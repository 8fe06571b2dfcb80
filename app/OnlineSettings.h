#pragma once

#include <string>
#include <string_view>

namespace fg {
class SettingsFile;
}  // namespace fg

namespace fg::app {

// The online keys of the settings file (docs/settings.md).
struct OnlineSettings {
    std::string backendUrl;
    bool analytics = true;
};

// `backendUrl` and `analytics` of the settings; a missing key gives `defaultUrl` and analytics
// on, a bad value is reported and gives the default.
OnlineSettings ReadOnlineSettings(const SettingsFile& settings, std::string_view defaultUrl);

}  // namespace fg::app
