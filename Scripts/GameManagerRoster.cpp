/*
 * Manages the defenders of a run: creates a newcomer from its template, brings it up to its kind's
 * level and gives it a slot, then levels, upgrades, picks and removes defenders. Melee, ranged and
 * magic defenders stand in two lists, a group list that decides the slot and a kind list that
 * level-ups walk; carpenters and miners have one list for both. The first entry of a kind list
 * speaks for the whole kind, so SummonMinion copies level and ultimate from it. The random pickers
 * work on temporary lists of the defenders that still exist. KillGuard takes a melee defender out
 * of the lists, which ends its part in all of this.
 */
#include <algorithm>

#include "Scripts/GameConfig.h"
#include "Scripts/GameManager.h"
#include "Scripts/Guards/BaseGuard.h"
#include "Scripts/Guards/BaseRangedGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/Miner.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// Null both for a ref whose object is gone and for an object without a G, so callers need a single
// test.
template <class G>
G* GuardOf(const ObjectRef& object) {
    return object ? object->GetComponent<G>() : nullptr;
}

// Entry 0 of a kind list, read before the newcomer joins.
template <class G>
G* FirstOfKind(const std::vector<ObjectRef>& kind) {
    // Also null when the first entry's object is gone or lacks a G; the newcomer then keeps the
    // level its template gives it.
    return kind.empty() ? nullptr : GuardOf<G>(kind.front());
}

// Walks the list itself, not a copy, so fn must not add to it or remove from it.
template <class G, class Fn>
void ForEachOfKind(const std::vector<ObjectRef>& kind, Fn fn) {
    for (const ObjectRef& object : kind) {
        if (G* guard = GuardOf<G>(object)) {
            fn(*guard);
        }
    }
}

// Levels every guard of a kind in list order; returns the kind's new level (0 when empty).
template <class G, class Fn>
int LevelUpKind(const std::vector<ObjectRef>& kind, Fn levelUp) {
    int level = 0;
    ForEachOfKind<G>(kind, [&](G& guard) {
        levelUp(guard);
        // Each guard overwrites the last, so the final one's level is returned. That stands for
        // the kind because newcomers are brought level on joining and level-ups reach every
        // member. The result is also 0 when no entry holds a G.
        level = guard.Level;
    });
    return level;
}

// Only warns. The callers skip the catch-up on null but still place the newcomer and add it to the
// lists.
template <class G>
G* RequireGuard(GameObject& newcomer, Types::Defenders kind) {
    G* guard = newcomer.GetComponent<G>();
    if (guard == nullptr) {
        log::Warn(
            "the {} template \"{}\" has no defender component of its kind; it joins the roster but "
            "cannot act",
            DefenderName(kind), newcomer.name());
    }
    return guard;
}

// Appends to the group and then the kind list and places the newcomer at its group's slot;
// returns the slot index.
template <std::size_t N>
int Join(GameObject& newcomer, std::vector<ObjectRef>& group, std::vector<ObjectRef>* kind,
         const std::array<Vec3, N>& slots) {
    group.emplace_back(newcomer);
    // Null for carpenters and miners, whose group list is also their kind list; a second append
    // would make each level-up reach them twice.
    if (kind != nullptr) {
        kind->emplace_back(newcomer);
    }
    const std::size_t slot = group.size() - 1;
    // Beyond the last slot the newcomer is still a member of its lists, and its index is still
    // returned although no position belongs to it.
    if (slot < slots.size()) {
        newcomer.SetPosition(slots[slot]);
    } else {
        log::Warn("\"{}\" has no free slot and stays at the origin", newcomer.name());
    }
    return static_cast<int>(slot);
}

// The buff ring's arcs move with their defender, so they stay behind and in front of it.
void RaiseDrawOrder(GameObject& newcomer, int by) {
    auto* skeleton = newcomer.GetComponent<SkeletonAnimation>();
    if (skeleton == nullptr) {
        return;
    }
    // Raised by a difference, not set to a value, so that skeleton and arcs keep their distances:
    // a skeleton at 5 with arcs at 4 and 6, raised by 3, ends at 8 with arcs at 7 and 9.
    skeleton->sortingOrder += by;
    auto* guard = newcomer.GetComponent<BaseGuard>();
    // A newcomer without a BaseGuard or without a ring has only its skeleton raised.
    if (GameObject* ring = guard != nullptr ? guard->buffVisualObject.get() : nullptr) {
        std::vector<SpriteRenderer*> arcs;
        ring->GetComponentsInChildren(arcs, true);
        for (SpriteRenderer* arc : arcs) {
            arc->SetSortingOrder(arc->sortingOrder() + by);
        }
    }
}

}  // namespace

// Creates the newcomer at the origin, copies its kind's progress onto it, then lets Join move it
// to its slot. The lambdas hold what several kinds share, and each takes the kind list to use.
void GameManager::SummonMinion(Types::Defenders minionType, const Template& minion) {
    GameObject& newcomer = world().Instantiate(minion, {0, 0, 0});
    // Catch-up happens here, after the newcomer's created step and before its first activation.
    auto catchUpMelee = [&](std::vector<ObjectRef>& kind) {
        // Must be read before Join: for the first of a kind, the front entry would otherwise be
        // the newcomer itself.
        MeleeGuard* first = FirstOfKind<MeleeGuard>(kind);
        MeleeGuard* guard = RequireGuard<MeleeGuard>(newcomer, minionType);
        if (first != nullptr && guard != nullptr) {
            // Counts from a newcomer at level 1: if the first of the kind is at level 4, it gains
            // 3. The false sets this catch-up apart from a perk's level-up, where LevelUpDefender
            // passes true.
            guard->LevelUp(first->Level - 1, false);
            guard->ultimateLevel = first->ultimateLevel;
        }
        // Joins first because the draw order below is raised by the group's size including the
        // newcomer: the first defender by 1, a third by 3.
        int slot = Join(newcomer, MeleeGuards, &kind, MeleeGuardPositions);
        // Each later melee defender is drawn in front of the earlier ones.
        RaiseDrawOrder(newcomer, static_cast<int>(MeleeGuards.size()));
        return slot;
    };
    auto catchUpRanged = [&](std::vector<ObjectRef>& kind) {
        // The same catch-up as for melee, but the draw order stays as the template has it.
        BaseRangedGuard* first = FirstOfKind<BaseRangedGuard>(kind);
        BaseRangedGuard* guard = RequireGuard<BaseRangedGuard>(newcomer, minionType);
        if (first != nullptr && guard != nullptr) {
            guard->LevelUp(first->Level - 1, false);
            guard->ultimateLevel = first->ultimateLevel;
        }
        return Join(newcomer, RangedGuards, &kind, RangedGuardPositions);
    };
    // Leaves the catch-up to the Cleric and Mage cases, since the two kinds share this group but
    // have different component types.
    auto placeMagic = [&](std::vector<ObjectRef>& kind) {
        int slot = Join(newcomer, MagicGuards, &kind, MagicGuardPositions);
        auto* skeleton = newcomer.GetComponent<SkeletonAnimation>();
        // The sizes are equal just when this newcomer has taken the last slot.
        if (MagicGuards.size() == MagicGuardPositions.size() && skeleton != nullptr) {
            // The difference brings the skeleton to exactly kLastMagicSlotOrder, and the arcs move
            // by the same amount: from order 12 the raise is 9988.
            RaiseDrawOrder(newcomer, GameConfig::kLastMagicSlotOrder - skeleton->sortingOrder);
        }
        return slot;
    };

    // Stays -1 in the trace for Champion and Castle, which join no list here.
    int slot = -1;
    switch (minionType) {
        case Types::Defenders::Attacker:
            slot = catchUpMelee(AttackerGuards);
            break;
        case Types::Defenders::Tank:
            slot = catchUpMelee(TankGuards);
            break;
        case Types::Defenders::Gunner:
            slot = catchUpRanged(GunnerGuards);
            break;
        case Types::Defenders::Stomper:
            slot = catchUpRanged(StomperGuards);
            break;
        case Types::Defenders::Cleric: {
            HealingMage* first = FirstOfKind<HealingMage>(ClericGuards);
            HealingMage* guard = RequireGuard<HealingMage>(newcomer, minionType);
            if (first != nullptr && guard != nullptr) {
                guard->LevelUp(first->Level - 1, false);
                guard->specialUnlocked = first->specialUnlocked;
            }
            slot = placeMagic(ClericGuards);
            break;
        }
        case Types::Defenders::Mage: {
            LightningMage* first = FirstOfKind<LightningMage>(MageGuards);
            LightningMage* guard = RequireGuard<LightningMage>(newcomer, minionType);
            if (first != nullptr && guard != nullptr) {
                guard->LevelUp(first->Level - 1, false);
                guard->specialUnlocked = first->specialUnlocked;
            }
            slot = placeMagic(MageGuards);
            break;
        }
        case Types::Defenders::Carpenter: {
            Carpenter* first = FirstOfKind<Carpenter>(Carpenters);
            Carpenter* guard = RequireGuard<Carpenter>(newcomer, minionType);
            if (first != nullptr && guard != nullptr) {
                guard->LevelUp(first->Level - 1);
                guard->ultimateUnlocked = first->ultimateUnlocked;
            }
            slot = Join(newcomer, Carpenters, nullptr, CarpenterPositions);
            break;
        }
        case Types::Defenders::Miner: {
            Miner* first = FirstOfKind<Miner>(Miners);
            Miner* guard = RequireGuard<Miner>(newcomer, minionType);
            if (first != nullptr && guard != nullptr) {
                guard->LevelUp(first->Level - 1);
                // Calls the method where the carpenter's case copies the flag, so anything
                // UnlockUltimate does besides setting it also happens for the newcomer.
                if (first->ultimateUnlocked) {
                    guard->UnlockUltimate();
                }
            }
            slot = Join(newcomer, Miners, nullptr, MinerPositions);
            break;
        }
        case Types::Defenders::Champion:
        case Types::Defenders::Castle:
            break;
    }
    Trace(world(), "summon",
          {{"kind", DefenderName(minionType)}, {"slot", slot}, {"target", newcomer.id()}});
}

// Raises every member of the kind by the same number of levels, which keeps the first entry a
// valid model for later newcomers. For a kind with no members the trace carries level 0.
void GameManager::LevelUpDefender(Types::Defenders defenderType, int levels) {
    int level = 0;
    switch (defenderType) {
        case Types::Defenders::Champion:
            if (hooks.levelUpChampion) {
                hooks.levelUpChampion(levels);
            }
            return;
        case Types::Defenders::Castle:
            LevelUpFort();
            return;
        case Types::Defenders::Attacker:
        case Types::Defenders::Tank:
            // Attackers and tanks share the MeleeGuard component, so one branch serves both and
            // only the list differs. The ranged branch below works the same way.
            level = LevelUpKind<MeleeGuard>(
                defenderType == Types::Defenders::Attacker ? AttackerGuards : TankGuards,
                [&](MeleeGuard& g) { g.LevelUp(levels, true); });
            break;
        case Types::Defenders::Gunner:
        case Types::Defenders::Stomper:
            level = LevelUpKind<BaseRangedGuard>(
                defenderType == Types::Defenders::Gunner ? GunnerGuards : StomperGuards,
                [&](BaseRangedGuard& g) { g.LevelUp(levels, true); });
            break;
        case Types::Defenders::Cleric:
            level = LevelUpKind<HealingMage>(ClericGuards,
                                             [&](HealingMage& g) { g.LevelUp(levels, true); });
            break;
        case Types::Defenders::Mage:
            level = LevelUpKind<LightningMage>(MageGuards,
                                               [&](LightningMage& g) { g.LevelUp(levels, true); });
            break;
        case Types::Defenders::Carpenter:
            level = LevelUpKind<Carpenter>(Carpenters, [&](Carpenter& g) { g.LevelUp(levels); });
            break;
        case Types::Defenders::Miner:
            level = LevelUpKind<Miner>(Miners, [&](Miner& g) { g.LevelUp(levels); });
            break;
    }
    Trace(world(), "level_up", {{"kind", DefenderName(defenderType)}, {"level", level}});
}

// Reaches the defenders already in the lists; later ones receive the upgrade in SummonMinion from
// the first of their kind. Hero and fort return before the trace, while an empty kind is still
// traced.
void GameManager::UpgradeUltimate(Types::Defenders defenderType) {
    switch (defenderType) {
        case Types::Defenders::Attacker:
        case Types::Defenders::Tank:
            ForEachOfKind<MeleeGuard>(
                defenderType == Types::Defenders::Attacker ? AttackerGuards : TankGuards,
                [](MeleeGuard& g) { g.UpgradeUltimate(); });
            break;
        case Types::Defenders::Gunner:
        case Types::Defenders::Stomper:
            ForEachOfKind<BaseRangedGuard>(
                defenderType == Types::Defenders::Gunner ? GunnerGuards : StomperGuards,
                [](BaseRangedGuard& g) { g.UpgradeUltimate(); });
            break;
        case Types::Defenders::Cleric:
            ForEachOfKind<HealingMage>(ClericGuards, [](HealingMage& g) { g.UnlockUltimate(); });
            break;
        case Types::Defenders::Mage:
            ForEachOfKind<LightningMage>(MageGuards, [](LightningMage& g) { g.UnlockSpecial(); });
            break;
        case Types::Defenders::Carpenter:
            ForEachOfKind<Carpenter>(Carpenters, [](Carpenter& g) { g.UnlockUltimate(); });
            break;
        case Types::Defenders::Miner:
            ForEachOfKind<Miner>(Miners, [](Miner& g) { g.UnlockUltimate(); });
            break;
        case Types::Defenders::Champion:
        case Types::Defenders::Castle:
            return;
    }
    Trace(world(), "ultimate", {{"kind", DefenderName(defenderType)}});
}

void GameManager::MinerUltimate() {
    const std::vector<ObjectRef> enemies = currentEnemies;
    for (const ObjectRef& enemy : enemies) {
        // The copy holds refs, not the enemies themselves, so an enemy may be gone by its turn and
        // is tested just before the message.
        if (enemy) {
            enemy->SendMessage("Slow", 0.8f);
        }
    }
}

// Covers melee defenders only. Inactive ones keep their place in MeleeGuards but are left out
// here. The result is a fresh vector, which GetRandomGuard extends without touching the lists.
std::vector<ObjectRef> GameManager::GetActiveGuards() const {
    std::vector<ObjectRef> active;
    for (const ObjectRef& guard : MeleeGuards) {
        if (guard && guard->activeSelf()) {
            active.push_back(guard);
        }
    }
    return active;
}

// Differs from testing MeleeGuards for entries: when all of them are inactive, the answer is
// false.
bool GameManager::HasMeleeGuards() const {
    return !GetActiveGuards().empty();
}

GameObject* GameManager::GetRandomMeleeGuard() {
    std::vector<ObjectRef> active = GetActiveGuards();
    // Must come before the draw, since an empty list has no valid index to pick.
    if (active.empty()) {
        return nullptr;
    }
    return active[static_cast<std::size_t>(
                      world().random().Range(0, static_cast<int>(active.size())))]
        .get();
}

// Pools active melee defenders with ranged ones and mages, then draws once over the pool: 2 melee,
// 1 ranged and 1 mage make 4 candidates. Ranged defenders and mages need only exist; their active
// state is not tested.
GameObject* GameManager::GetRandomGuard() {
    std::vector<ObjectRef> candidates = GetActiveGuards();
    // Uses MageGuards because MagicGuards would bring in the clerics too.
    for (const auto* list : {&RangedGuards, &MageGuards}) {
        for (const ObjectRef& guard : *list) {
            if (guard) {
                candidates.push_back(guard);
            }
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    return candidates[static_cast<std::size_t>(
                          world().random().Range(0, static_cast<int>(candidates.size())))]
        .get();
}

// Looks only at whether the lists have entries, so it can be true while GetRandomGuard returns
// null, for instance when the only defenders are inactive melee ones. Callers of the picker still
// need their null test.
bool GameManager::HasNonClericGuard() const {
    return !MeleeGuards.empty() || !RangedGuards.empty() || !MageGuards.empty();
}

// The kind is not passed in, so both melee kind lists are searched; the one without the guard is
// left unchanged. The object itself is not destroyed here. Once the last of a kind is removed, the
// next newcomer of that kind has no one to catch up with and starts as its template has it.
void GameManager::KillGuard(GameObject& guard) {
    for (auto* list : {&MeleeGuards, &TankGuards, &AttackerGuards}) {
        std::erase_if(*list, [&](const ObjectRef& entry) { return entry.Is(&guard); });
    }
}

}  // namespace fg
