#pragma once

#include "server/RankTree.h"
#include "server/RecentMap.h"
#include "server/Store.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fg::server {

// Rows in memory by the state they hold, so that a signed read whose rows and caller are all
// here costs no database read. An entry's state is named by its key: the order is new with
// every better score, so a row found by the key the rank index holds is that entry's state in
// the index, never an older one. Which entry a player has is kept too, and, for a short while,
// that a player has none. Bounded, keeping the rows read often.
class RowCache {
  public:
    using Clock = std::chrono::steady_clock;

    // `capacity` rows and players per generation; a player known to have no entry is believed
    // for `absentFor`.
    RowCache(std::size_t capacity, std::chrono::milliseconds absentFor);

    // A state of the player's entry read from the database or committed; its rank is not kept.
    void Put(std::string_view board, const StoredEntry& entry);
    // The database had no entry for the player; a known entry is kept, since entries stay.
    void PutAbsent(std::string_view board, std::string_view playerId);
    // The row whose state is `key`, its rank unset.
    std::optional<StoredEntry> Find(RankKey key);

    // What is known of the player's entry.
    struct Owner {
        bool known = false;
        std::optional<std::int64_t> entryId;  // none: the player has no entry
    };
    Owner OwnerOf(std::string_view board, std::string_view playerId);

  private:
    struct Player {
        std::optional<std::int64_t> entryId;
        Clock::time_point absentSince;  // without an entry
    };
    static std::string PlayerKey(std::string_view board, std::string_view playerId);

    const std::chrono::milliseconds absentFor_;
    RecentMap<std::int64_t, StoredEntry> rows_;  // by order
    RecentMap<std::string, Player> players_;     // by board and player
};

}  // namespace fg::server
