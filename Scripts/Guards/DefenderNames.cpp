/*
 * Translates between defender kinds and their short names by a linear search of one table.
 * Champion and castle are kept out of it, so they have names but cannot be looked up as
 * summonable.
 */
#include "Scripts/Guards/DefenderNames.h"

#include <array>

namespace fg {

namespace {

struct NamedKind {
    Types::Defenders kind;
    std::string_view name;
};

// A new kind needs the array size raised and its name added to the list in
// SummonableDefenderNames, which is a separate literal.
constexpr std::array<NamedKind, 8> kSummonable{{
    {Types::Defenders::Gunner, "gunner"},
    {Types::Defenders::Stomper, "stomper"},
    {Types::Defenders::Attacker, "attacker"},
    {Types::Defenders::Tank, "tank"},
    {Types::Defenders::Cleric, "cleric"},
    {Types::Defenders::Mage, "mage"},
    {Types::Defenders::Miner, "miner"},
    {Types::Defenders::Carpenter, "carpenter"},
}};

}  // namespace

std::string_view DefenderName(Types::Defenders kind) {
    for (const NamedKind& entry : kSummonable) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    if (kind == Types::Defenders::Champion) {
        return "champion";
    }
    return kind == Types::Defenders::Castle ? "castle" : "unknown";
}

// The match is exact and case-sensitive: "mage" is found, "Mage" and "castle" give nullopt.
std::optional<Types::Defenders> SummonableDefender(std::string_view name) {
    for (const NamedKind& entry : kSummonable) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::string_view SummonableDefenderNames() {
    return "gunner, stomper, attacker, tank, cleric, mage, miner, carpenter";
}

}  // namespace fg
