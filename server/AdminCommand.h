#pragma once

#include "server/PlayerAdmin.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fg::server {

// `floeguard-server admin VERB ...`: what an operator does to one player, or to old events.
struct AdminCommand {
    enum class Verb { Erase, Ban, Unban, List, ExpireEvents } verb = Verb::List;
    std::string playerId;
    std::chrono::hours olderThan{0};  // expire-events
};

// Reads "admin VERB ARGUMENTS" from the start of `words`, setting `used` to the words it took;
// nothing (after logging why) for an unknown verb, a malformed player id or a nonsense age.
std::optional<AdminCommand> ParseAdminCommand(const std::vector<std::string>& words,
                                              std::size_t& used);
// "30d" or "12h": a whole number of days (up to 100 years) or hours, at least one.
std::optional<std::chrono::hours> ParseAge(std::string_view text);

// Runs it in one transaction, logs what was done to whom and how many rows, and writes what
// an operator reads (a player's entries and submissions) to `out`. Returns the exit status:
// 1 when the player is unknown.
int RunAdminCommand(const AdminCommand& command, PlayerAdmin& admin, std::int64_t nowMs,
                    std::FILE* out);

}  // namespace fg::server
