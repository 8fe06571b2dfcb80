#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/HttpBackendClient.h"
#include "platform/online/Analytics.h"
#include "wire/LeaderboardRecords.h"

namespace fg::analytics {

// The analytics service on floeguard-server: events are signed as the anonymous player and
// uploaded in batches, one upload in flight at a time; whatever is recorded meanwhile goes in
// the next one. Ready once the sign-in of Start has succeeded; events before that are dropped,
// and so is a batch whose upload fails. Main thread only.
class AnalyticsUploader : public Service, public std::enable_shared_from_this<AnalyticsUploader> {
  public:
    explicit AnalyticsUploader(std::shared_ptr<online::HttpBackendClient> backend);
    // Sends what is still waiting; the worker's shutdown grace lets it leave.
    ~AnalyticsUploader() override;

    void Start(const InitializationOptions& options) override;
    void Record(std::string_view name, Parameters parameters) override;
    bool ready() const { return state_ == State::Ready; }

  private:
    enum class State { Stopped, Starting, Ready };

    void ScheduleUpload();
    void Upload();

    std::shared_ptr<online::HttpBackendClient> backend_;
    std::string environment_;
    State state_ = State::Stopped;
    std::vector<wire::AnalyticsEventDTO> batch_;
    bool uploadScheduled_ = false;
    bool uploading_ = false;
};

}  // namespace fg::analytics
