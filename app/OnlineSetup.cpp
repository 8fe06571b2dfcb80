/*
 * Decides whether a launch goes online and, if it does, builds the backend client and the
 * analytics uploader and hooks them into the world. StartOnlineServices reads the settings, lets
 * ChooseBackendUrl pick the address, and leaves the world untouched when there is none. The client
 * calls back into RunEvidence for a run's replay, so an OnlineServices must go before the world it
 * refers to.
 */
#include "app/OnlineSetup.h"

#include "Scripts/GameManager.h"
#include "app/RulesVersion.h"
#include "platform/core/World.h"
#include "platform/os/SettingsFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/replay/ReplayFile.h"
#include "platform/util/Log.h"

namespace fg::app {

namespace {

constexpr const char* kIdentityFileName = "online-identity.json";

}  // namespace

// Reads the recording through the world's services, where RunRecorder puts it. The replay is
// encoded and compressed at the call, so it holds the frames recorded up to then.
std::optional<online::HttpBackendClient::RunEvidence> RunEvidence(World& world) {
    const Replay* recording = world.services().recording;
    const GameManager* run = GameManager::control;
    if (recording == nullptr || run == nullptr) {
        return std::nullopt;
    }
    // Summoned defenders are a tester's tool: such a run is posted, but never verified.
    for (const auto& setting : recording->header.settings) {
        if (setting.first == "summon") {
            return std::nullopt;
        }
    }
    return online::HttpBackendClient::RunEvidence{
        run->WaveNumber, CompressReplayBytes(EncodeReplay(*recording)), kRulesVersion};
}

std::optional<std::string> ChooseBackendUrl(const Options& options,
                                            const OnlineSettings& settings) {
    // Comes before the headless test, so a headless run with --backend still goes online.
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
    // A profile that is not persistent has no folder to put the identity beside, so the config's
    // own default stays.
    if (profile.IsPersistent()) {
        config.identityFile = profile.File().parent_path() / kIdentityFileName;
    }
    backend_ = std::make_shared<online::HttpBackendClient>(std::move(config), world.mainThread());
    world.services().backend = backend_;
    backend_->AttachRunEvidence([&world] { return RunEvidence(world); });
    if (analytics) {
        uploader_ = std::make_shared<analytics::AnalyticsUploader>(backend_);
        installed_.emplace(*uploader_);
    }
}

OnlineServices::~OnlineServices() {
    // The order matters: analytics is uninstalled while its uploader and the client still exist,
    // then the sign-in is settled, and last the world lets go of its share of the client.
    installed_.reset();
    backend_->SettleSignIn();
    world_.services().backend.reset();
}

std::unique_ptr<OnlineServices> StartOnlineServices(World& world, const Options& options,
                                                    const PreferenceStore& profile) {
    const SettingsFile* file = world.services().settings;
    // Without a settings file the built-in address applies and analytics is on, the same defaults
    // that missing keys give.
    OnlineSettings settings = file != nullptr ? ReadOnlineSettings(*file, FG_DEFAULT_BACKEND_URL)
                                              : OnlineSettings{FG_DEFAULT_BACKEND_URL, true};
    std::optional<std::string> url = ChooseBackendUrl(options, settings);
    if (!url) {
        return nullptr;
    }
    return std::make_unique<OnlineServices>(world, *url, settings.analytics, profile);
}

}  // namespace fg::app
