/*
 * Parses limits such as 30/60 and decides, key by key, whether a request may pass. Each key's
 * bucket is refilled lazily from the time since its last request, so no timer runs. The buckets
 * share one mutex, which Take holds through any sweep of the full ones.
 */
#include "server/RateLimiter.h"

#include <charconv>
#include <cmath>

namespace fg::server {
namespace {

// The whole text must be digits, so 10x, an empty part or a number too large for int is refused.
std::optional<int> ParsePositive(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<RateLimit> ParseRateLimit(std::string_view text) {
    if (text == "off")
        return RateLimit{};
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto count = ParsePositive(text.substr(0, slash));
    auto seconds = ParsePositive(text.substr(slash + 1));
    if (!count || !seconds)
        return std::nullopt;
    return RateLimit{static_cast<double>(*count), static_cast<double>(*seconds)};
}

std::optional<int> RateLimiter::Take(const std::string& key, Clock::time_point now) {
    if (!limit_.enabled())
        return std::nullopt;
    const double perSecond = limit_.count / limit_.seconds;
    std::lock_guard lock(mutex_);
    // A new key starts full; an existing bucket is left as it is.
    auto [it, added] = buckets_.try_emplace(key, Bucket{limit_.count, now});
    Bucket& bucket = it->second;
    std::chrono::duration<double> elapsed = now - bucket.updated;
    bucket.tokens = std::min(limit_.count, bucket.tokens + elapsed.count() * perSecond);
    bucket.updated = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        if (added && buckets_.size() >= pruneAt_)
            ForgetFullBuckets(now);
        return std::nullopt;
    }
    // A refusal takes no token. At 30/60 an empty bucket gains 0.5 tokens a second, so the answer
    // is 1 / 0.5 = 2 seconds.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond)));
}

// A full bucket is the same as no bucket, so idle keys can go; the threshold doubles with what
// stays, which keeps the cost per request constant however many players are active.
void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
    const double perSecond = limit_.count / limit_.seconds;
    std::erase_if(buckets_, [&](const auto& item) {
        std::chrono::duration<double> elapsed = now - item.second.updated;
        return item.second.tokens + elapsed.count() * perSecond >= limit_.count;
    });
    // With 3000 buckets left, the next sweep waits for 6000.
    pruneAt_ = std::max<std::size_t>(1024, buckets_.size() * 2);
}

}  // namespace fg::server
