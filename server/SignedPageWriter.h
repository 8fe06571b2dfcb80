#pragma once

#include "server/RecentMap.h"
#include "server/Store.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fg::server {

// Writes a signed read's answer exactly as wire::ToJson writes the same page, from each entry's
// text kept per state of the entry: parsing the extra data and building and dumping a JSON tree
// for every row of every read was most of a read's cost. Only the rank is written anew.
class SignedPageWriter {
  public:
    // Texts of `capacity` entry states per generation.
    explicit SignedPageWriter(std::size_t capacity) : texts_(capacity) {}

    std::string Write(const PageWithEntry& page, std::int64_t serverTime);

  private:
    // An entry's text split at its rank.
    struct Text {
        std::int32_t score = 0;  // with the order, the state it shows
        std::string beforeRank, afterRank;
    };
    void Append(std::string& out, const StoredEntry& entry);

    RecentMap<std::int64_t, Text> texts_;  // by order
};

}  // namespace fg::server
