#pragma once

#include <optional>
#include <string_view>

#include "Scripts/Types.h"

namespace fg {

// Short lower-case names of the defender kinds, as the command line and the event trace spell
// them: gunner stomper attacker tank cleric mage miner carpenter (and champion, castle).
std::string_view DefenderName(Types::Defenders kind);

// The summonable kind of that name; none for an unknown name or for champion and castle.
std::optional<Types::Defenders> SummonableDefender(std::string_view name);

// Every summonable name, comma-separated, for messages.
std::string_view SummonableDefenderNames();

}  // namespace fg
