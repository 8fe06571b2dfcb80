/*
 * Stands in for an analytics service in tests, keeping the environment of each start and the name
 * and parameters of each event, so a test can compare them afterwards.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/online/Analytics.h"

namespace fg::analytics {

// Keeps what the game starts and records, in order.
struct FakeAnalyticsService : Service {
    std::vector<std::string> started;
    std::vector<std::pair<std::string, Parameters>> recorded;
    void Start(const InitializationOptions& options) override {
        started.push_back(options.environment);
    }
    // The name arrives as a view, so it is copied into a string that outlives the call.
    void Record(std::string_view name, Parameters parameters) override {
        recorded.emplace_back(std::string(name), std::move(parameters));
    }
};

}  // namespace fg::analytics
