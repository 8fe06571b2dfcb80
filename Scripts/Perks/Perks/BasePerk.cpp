/*
 * Looks up the current run, its hero and its roster lists afresh on each call, so perks hold no
 * pointers between runs.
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

const std::vector<ObjectRef>* BasePerk::KindList(const GameManager& run, Types::Defenders kind) {
    return run.roster.kind(kind);
}

}  // namespace fg
