#include "server/RowCache.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace fg::server {
namespace {

// Moves what `key` names from the older generation into the recent one, which is emptied into
// the older first when full; true when it was found in either.
template <typename Generations, typename Key>
bool Promote(Generations& maps, const Key& key, std::size_t capacity) {
    if (maps.recent.contains(key))
        return true;
    auto node = maps.older.extract(key);
    if (node.empty())
        return false;
    if (maps.recent.size() >= capacity)
        maps.older = std::exchange(maps.recent, {});
    maps.recent.insert(std::move(node));
    return true;
}

template <typename Generations, typename Key, typename Value>
void Keep(Generations& maps, Key key, Value value, std::size_t capacity) {
    maps.older.erase(key);
    if (maps.recent.size() >= capacity && !maps.recent.contains(key))
        maps.older = std::exchange(maps.recent, {});
    maps.recent.insert_or_assign(std::move(key), std::move(value));
}

template <typename Generations, typename Key>
auto Found(const Generations& maps, const Key& key) -> decltype(&maps.recent.begin()->second) {
    if (auto it = maps.recent.find(key); it != maps.recent.end())
        return &it->second;
    if (auto it = maps.older.find(key); it != maps.older.end())
        return &it->second;
    return nullptr;
}

}  // namespace

RowCache::RowCache(std::size_t capacity, std::chrono::milliseconds absentFor)
    : capacity_(std::max<std::size_t>(capacity, 1)), absentFor_(absentFor) {}

std::string RowCache::PlayerKey(std::string_view board, std::string_view playerId) {
    std::string key;
    key.reserve(board.size() + 1 + playerId.size());
    // Board names hold no NUL, so the pair splits one way only.
    key.append(board).push_back('\0');
    key.append(playerId);
    return key;
}

void RowCache::Put(std::string_view board, const StoredEntry& entry) {
    StoredEntry row = entry;
    row.rank = 0;
    std::unique_lock lock(mutex_);
    Keep(rows_, entry.order, std::move(row), capacity_);
    Keep(players_, PlayerKey(board, entry.playerId), Player{entry.entryId, {}}, capacity_);
}

void RowCache::PutAbsent(std::string_view board, std::string_view playerId) {
    std::string key = PlayerKey(board, playerId);
    std::unique_lock lock(mutex_);
    if (const Player* known = Found(players_, key); known && known->entryId)
        return;
    Keep(players_, std::move(key), Player{std::nullopt, Clock::now()}, capacity_);
}

std::optional<StoredEntry> RowCache::Find(RankKey key) {
    {
        std::shared_lock lock(mutex_);
        if (auto it = rows_.recent.find(key.order); it != rows_.recent.end())
            return it->second.score == key.score ? std::optional(it->second) : std::nullopt;
        if (!rows_.older.contains(key.order))
            return std::nullopt;
    }
    std::unique_lock lock(mutex_);
    if (!Promote(rows_, key.order, capacity_))
        return std::nullopt;
    const StoredEntry& row = rows_.recent.at(key.order);
    return row.score == key.score ? std::optional(row) : std::nullopt;
}

RowCache::Owner RowCache::OwnerOf(std::string_view board, std::string_view playerId) {
    std::string key = PlayerKey(board, playerId);
    auto owner = [&](const Player& player) {
        if (player.entryId)
            return Owner{true, player.entryId};
        return Owner{Clock::now() - player.absentSince < absentFor_, std::nullopt};
    };
    {
        std::shared_lock lock(mutex_);
        if (auto it = players_.recent.find(key); it != players_.recent.end())
            return owner(it->second);
        if (!players_.older.contains(key))
            return {};
    }
    std::unique_lock lock(mutex_);
    if (!Promote(players_, key, capacity_))
        return {};
    return owner(players_.recent.at(key));
}

}  // namespace fg::server
