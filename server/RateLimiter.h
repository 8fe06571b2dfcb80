#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace fg::server {

// "N/S": at most N requests in any S seconds, as a token bucket that holds N and refills N
// tokens every S seconds. A disabled limit lets everything through.
struct RateLimit {
    double count = 0;
    double seconds = 0;
    bool enabled() const { return count > 0 && seconds > 0; }
};
// Reads "N/S" (whole numbers, both above 0) or "off".
std::optional<RateLimit> ParseRateLimit(std::string_view text);

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // Takes a token for `key`; when none is left, returns the whole seconds until one is.
    std::optional<int> Take(const std::string& key, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void ForgetFullBuckets(Clock::time_point now);

    RateLimit limit_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::size_t pruneAt_ = 1024;
};

}  // namespace fg::server
