#include "server/RowCache.h"

namespace fg::server {

RowCache::RowCache(std::size_t capacity, std::chrono::milliseconds absentFor)
    : absentFor_(absentFor), rows_(capacity), players_(capacity) {}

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
    rows_.Put(entry.order, std::move(row));
    players_.Put(PlayerKey(board, entry.playerId), Player{entry.entryId, {}});
}

void RowCache::PutAbsent(std::string_view board, std::string_view playerId) {
    players_.PutUnless(PlayerKey(board, playerId), Player{std::nullopt, Clock::now()},
                       [](const Player& known) { return known.entryId.has_value(); });
}

std::optional<StoredEntry> RowCache::Find(RankKey key) {
    // A copy: the key is packed, so its order may sit where no reference can point.
    const std::int64_t order = key.order;
    std::optional<StoredEntry> row = rows_.Find(order);
    return row && row->score == key.score ? row : std::nullopt;
}

RowCache::Owner RowCache::OwnerOf(std::string_view board, std::string_view playerId) {
    std::optional<Player> player = players_.Find(PlayerKey(board, playerId));
    if (!player)
        return {};
    if (player->entryId)
        return {true, player->entryId};
    return {Clock::now() - player->absentSince < absentFor_, std::nullopt};
}

}  // namespace fg::server
