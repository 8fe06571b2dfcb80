#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/OnlineSettings.h"
#include "backend/AnalyticsUploader.h"
#include "backend/HttpBackendClient.h"
#include "platform/online/Analytics.h"

namespace fg {
class PreferenceStore;
class World;
}  // namespace fg

namespace fg::app {

// The server a run talks to, or nothing: --backend first; a windowed run then takes the
// settings' address; a headless run without --backend stays offline so that bots, balancing
// runs and tests never post by accident.
std::optional<std::string> ChooseBackendUrl(const Options& options, const OnlineSettings& settings);

// The backend client and the analytics service of one launch, wired into the world.
class OnlineServices {
  public:
    OnlineServices(World& world, const std::string& backendUrl, bool analytics,
                   const PreferenceStore& profile);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

  private:
    World& world_;
    std::shared_ptr<online::HttpBackendClient> backend_;
    std::shared_ptr<analytics::AnalyticsUploader> uploader_;
    std::optional<analytics::ScopedService> installed_;
};

// The recording so far of the run on screen and its wave, for the score post at game over;
// nothing while no run is recorded or when the run summoned defenders.
std::optional<online::HttpBackendClient::RunEvidence> RunEvidence(World& world);

// What Run sets up from the options and the world's settings file: nothing when offline.
std::unique_ptr<OnlineServices> StartOnlineServices(World& world, const Options& options,
                                                    const PreferenceStore& profile);

}  // namespace fg::app
