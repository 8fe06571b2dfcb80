#include "app/OnlineSettings.h"

#include "platform/os/LinkOpener.h"
#include "platform/os/SettingsFile.h"
#include "platform/util/Log.h"

namespace fg::app {

// The backend's client puts the API's paths after the address, so "http://host:7700/" would
// reach no API.
OnlineSettings ReadOnlineSettings(const SettingsFile& settings, std::string_view defaultUrl) {
    std::string url = settings.WebAddress("backendUrl", defaultUrl);
    if (!IsServerAddress(url)) {
        log::Warn("settings '{}': \"backendUrl\" must name a server without a path; using {}",
                  settings.file().string(), defaultUrl);
        url = std::string(defaultUrl);
    }
    return {std::move(url), settings.Flag("analytics", "analytics stay on").value_or(true)};
}

}  // namespace fg::app
