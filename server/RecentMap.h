#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace fg::server {

// A map of bounded size that keeps what is used: two generations, and when the recent one is
// full it becomes the older one and the older is dropped; a hit in the older moves into the
// recent. Safe to use from several threads at once; lookups share the lock.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class RecentMap {
  public:
    // At most `capacity` entries per generation.
    explicit RecentMap(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    std::optional<Value> Find(const Key& key) {
        {
            std::shared_lock lock(mutex_);
            if (auto it = recent_.find(key); it != recent_.end())
                return it->second;
            if (!older_.contains(key))
                return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        if (auto it = recent_.find(key); it != recent_.end())
            return it->second;
        auto node = older_.extract(key);
        if (node.empty())
            return std::nullopt;
        MakeRoom();
        return recent_.insert(std::move(node)).position->second;
    }

    void Put(Key key, Value value) {
        PutUnless(std::move(key), std::move(value), [](const Value&) { return false; });
    }

    // Puts unless `keep` says the value held for the key stays.
    template <typename Keep>
    void PutUnless(Key key, Value value, Keep keep) {
        std::unique_lock lock(mutex_);
        if (auto it = recent_.find(key); it != recent_.end()) {
            if (!keep(it->second))
                it->second = std::move(value);
            return;
        }
        if (auto it = older_.find(key); it != older_.end()) {
            if (keep(it->second))
                return;
            older_.erase(it);
        }
        MakeRoom();
        recent_.emplace(std::move(key), std::move(value));
    }

  private:
    void MakeRoom() {
        if (recent_.size() >= capacity_)
            older_ = std::exchange(recent_, {});
    }

    const std::size_t capacity_;
    std::shared_mutex mutex_;
    std::unordered_map<Key, Value, Hash> recent_, older_;
};

}  // namespace fg::server
