#pragma once

#include "server/Store.h"

#include <array>
#include <map>
#include <string>

namespace fg::server {

// What `floeguard-server stats` prints: the analytics events folded into the figures that
// balancing needs. Events with unexpected parameters count where they can and are skipped
// where they cannot.
class AnalyticsSummary {
  public:
    void Add(const StoredEvent& event);
    std::string Report() const;

  private:
    struct Day {
        int started = 0;
        int finished = 0;
    };
    std::map<std::string, Day> days_;  // "YYYY-MM-DD", server clock, UTC
    std::map<int, int> wavesReached_;
    std::map<std::string, int> heroesChosen_;
    std::array<long long, 4> perksByRarity_{};
    std::map<std::string, int> socialClicks_;  // "site from location"
    std::map<int, int> runMinutes_;            // finished runs by whole minutes of run clock
    long long defendersSummoned_ = 0;
    int runsWithDefenders_ = 0, runsCountingDefenders_ = 0;
    std::map<std::string, int> heroesPlayed_;  // finished runs by hero
    std::map<std::string, int> gameVersions_;  // finished runs by game version
};

}  // namespace fg::server
