/*
 * Keeps two levels of round robin, addresses and then the players of each, where Push adds a
 * newcomer at the back of its line and Pop serves the front.
 */
#include "server/FairQueue.h"

namespace fg::server {

void FairQueue::Push(std::int64_t id, const std::string& playerId, const std::string& address) {
    auto [share, newAddress] = shares_.try_emplace(address);
    if (newAddress)
        addresses_.push_back(address);
    auto [ids, newPlayer] = share->second.ids.try_emplace(playerId);
    if (newPlayer)
        share->second.players.push_back(playerId);
    ids->second.push_back(id);
    ++size_;
}

std::optional<std::int64_t> FairQueue::Pop() {
    if (addresses_.empty())
        return std::nullopt;
    // Nobody stays in line without an id, so the fronts taken below exist. Erasing emptied entries
    // keeps this true, and lets the next Push see a newcomer and queue it again. Ids 1 and 2 from
    // address A, then 3 from B, come out as 1, 3, 2.
    std::string address = std::move(addresses_.front());
    addresses_.pop_front();
    auto share = shares_.find(address);
    std::string player = std::move(share->second.players.front());
    share->second.players.pop_front();
    auto ids = share->second.ids.find(player);
    std::int64_t id = ids->second.front();
    ids->second.pop_front();
    --size_;
    // Whoever still has ids waiting goes to the back of the turn.
    if (ids->second.empty())
        share->second.ids.erase(ids);
    else
        share->second.players.push_back(std::move(player));
    if (share->second.players.empty())
        shares_.erase(share);
    else
        addresses_.push_back(std::move(address));
    return id;
}

}  // namespace fg::server
