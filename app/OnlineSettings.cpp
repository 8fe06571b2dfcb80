#include "app/OnlineSettings.h"

#include "platform/os/SettingsFile.h"

namespace fg::app {

OnlineSettings ReadOnlineSettings(const SettingsFile& settings, std::string_view defaultUrl) {
    return {settings.WebAddress("backendUrl", defaultUrl),
            settings.Flag("analytics", "analytics stay on").value_or(true)};
}

}  // namespace fg::app
