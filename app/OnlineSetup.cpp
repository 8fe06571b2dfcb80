#include "app/OnlineSetup.h"

#include "Scripts/UI/Game/SocialLinks.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg::app {

namespace {

constexpr const char* kIdentityFileName = "online-identity.json";

}  // namespace

std::optional<std::string> ChooseBackendUrl(const Options& options,
                                            const OnlineSettings& settings) {
    if (!options.backendUrl.empty()) {
        return options.backendUrl;
    }
    if (options.headless) {
        return std::nullopt;
    }
    return settings.backendUrl;
}

OnlineServices::OnlineServices(World& world, const std::string& backendUrl, bool analytics,
                               const PreferenceStore& profile)
    : world_(world) {
    online::HttpBackendClient::Config config;
    config.baseUrl = backendUrl;
    if (profile.IsPersistent()) {
        config.identityFile = profile.File().parent_path() / kIdentityFileName;
    }
    backend_ = std::make_shared<online::HttpBackendClient>(std::move(config), world.mainThread());
    world.services().backend = backend_;
    if (analytics) {
        uploader_ = std::make_shared<analytics::AnalyticsUploader>(backend_);
        installed_.emplace(*uploader_);
    }
}

OnlineServices::~OnlineServices() {
    installed_.reset();
    world_.services().backend.reset();
}

std::unique_ptr<OnlineServices> StartOnlineServices(World& world, const Options& options,
                                                    const PreferenceStore& profile) {
    OnlineSettings settings =
        LoadOnlineSettings(SocialLinks::SettingsFile(), FG_DEFAULT_BACKEND_URL);
    std::optional<std::string> url = ChooseBackendUrl(options, settings);
    if (!url) {
        return nullptr;
    }
    return std::make_unique<OnlineServices>(world, *url, settings.analytics, profile);
}

}  // namespace fg::app
