/*
 * Gives the perk kinds their access to the run, its hero and its guard lists. The run is looked up
 * on each call and not cached, so callers must check for null each time.
 */
#include "Scripts/Perks/Perks/BasePerk.h"

#include "Scripts/GameManager.h"

namespace fg {

GameManager* BasePerk::Run() {
    return GameManager::control;
}

Champion* BasePerk::Hero() {
    return GameManager::control != nullptr ? GameManager::control->_Champion : nullptr;
}

// The result points into the run's own list without copying it, so it must not be kept beyond the
// run.
const std::vector<ObjectRef>* BasePerk::KindList(const GameManager& run, Types::Defenders kind) {
    switch (kind) {
        case Types::Defenders::Attacker:
            return &run.AttackerGuards;
        case Types::Defenders::Tank:
            return &run.TankGuards;
        case Types::Defenders::Gunner:
            return &run.GunnerGuards;
        case Types::Defenders::Stomper:
            return &run.StomperGuards;
        case Types::Defenders::Cleric:
            return &run.ClericGuards;
        case Types::Defenders::Mage:
            return &run.MageGuards;
        case Types::Defenders::Carpenter:
            return &run.Carpenters;
        case Types::Defenders::Miner:
            return &run.Miners;
        // These kinds are named without a default label, which lets compilers warn when a new kind
        // is not handled.
        case Types::Defenders::Champion:
        case Types::Defenders::Castle:
            break;
    }
    return nullptr;
}

}  // namespace fg
