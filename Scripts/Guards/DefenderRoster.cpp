/*
 * Keeps the run's defenders in group and kind lists and hides the differences between their
 * component classes behind a constant table with one row per kind. Joining, levelling and
 * ultimates look up the kind's row and go through its function pointers to templates bound to the
 * right component, which end in the CatchUp, Raise and Ultimate overloads. Summoning appends to
 * the lists, and a defender's index in its group list picks its slot, so list order carries
 * meaning. The random picks near the end draw from the same lists.
 */
#include "Scripts/Guards/DefenderRoster.h"

#include <algorithm>

#include "Scripts/GameConfig.h"
#include "Scripts/Guards/BaseGuard.h"
#include "Scripts/Guards/BaseRangedGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/Miner.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/Component.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

using D = Types::Defenders;

// What each defender component does when a newcomer joins its kind (brought level with the first
// of the kind), when a level-up perk raises the kind, and when the kind's ultimate is taken.
void CatchUp(MeleeGuard& guard, const MeleeGuard& first) {
    guard.LevelUp(first.Level - 1, false);
    guard.ultimateLevel = first.ultimateLevel;
}
void CatchUp(BaseRangedGuard& guard, const BaseRangedGuard& first) {
    guard.LevelUp(first.Level - 1, false);
    guard.ultimateLevel = first.ultimateLevel;
}
void CatchUp(HealingMage& guard, const HealingMage& first) {
    // LevelUp adds to Level, which starts at 1: with the first cleric at level 4 the newcomer
    // gains 3 and also ends at 4. Passing false skips the upgrade animation.
    guard.LevelUp(first.Level - 1, false);
    guard.specialUnlocked = first.specialUnlocked;
}
void CatchUp(LightningMage& guard, const LightningMage& first) {
    guard.LevelUp(first.Level - 1, false);
    guard.specialUnlocked = first.specialUnlocked;
}
void CatchUp(Carpenter& guard, const Carpenter& first) {
    guard.LevelUp(first.Level - 1);
    guard.ultimateUnlocked = first.ultimateUnlocked;
}
void CatchUp(Miner& guard, const Miner& first) {
    guard.LevelUp(first.Level - 1);
    // Goes through the unlock method rather than copying the flag, so a newcomer takes the same
    // path as a miner unlocked by Ultimate.
    if (first.ultimateUnlocked) {
        guard.UnlockUltimate();
    }
}

void Raise(MeleeGuard& guard, int levels) {
    guard.LevelUp(levels, true);
}
void Raise(BaseRangedGuard& guard, int levels) {
    guard.LevelUp(levels, true);
}
void Raise(HealingMage& guard, int levels) {
    guard.LevelUp(levels, true);
}
void Raise(LightningMage& guard, int levels) {
    guard.LevelUp(levels, true);
}
void Raise(Carpenter& guard, int levels) {
    guard.LevelUp(levels);
}
void Raise(Miner& guard, int levels) {
    guard.LevelUp(levels);
}

void Ultimate(MeleeGuard& guard) {
    guard.UpgradeUltimate();
}
void Ultimate(BaseRangedGuard& guard) {
    guard.UpgradeUltimate();
}
void Ultimate(HealingMage& guard) {
    guard.UnlockUltimate();
}
void Ultimate(LightningMage& guard) {
    guard.UnlockSpecial();
}
void Ultimate(Carpenter& guard) {
    guard.UnlockUltimate();
}
void Ultimate(Miner& guard) {
    guard.UnlockUltimate();
}

template <class G, class Fn>
void ForEachOfKind(const std::vector<ObjectRef>& kind, Fn fn) {
    // Empty references and objects without a G are skipped, so a newcomer that joined despite the
    // warning in CatchUpAs is passed over by later raises and ultimates.
    for (const ObjectRef& object : kind) {
        if (G* guard = object ? object->GetComponent<G>() : nullptr) {
            fn(*guard);
        }
    }
}

// `first` is entry 0 of the kind list, read before the newcomer joins.
template <class G>
void CatchUpAs(GameObject& newcomer, const GameObject* first, D kind) {
    // Null for the first of its kind, or when that first object has no G; the newcomer then keeps
    // its own starting values.
    const G* leader = first != nullptr ? first->GetComponent<G>() : nullptr;
    G* guard = newcomer.GetComponent<G>();
    if (guard == nullptr) {
        log::Warn(
            "the {} template \"{}\" has no defender component of its kind; it joins the roster but "
            "cannot act",
            DefenderName(kind), newcomer.name());
    }
    if (leader != nullptr && guard != nullptr) {
        CatchUp(*guard, *leader);
    }
}

// Raises every guard of a kind in list order; returns the kind's new level (0 when empty).
template <class G>
int RaiseAs(const std::vector<ObjectRef>& kind, int levels) {
    // Each guard visited overwrites this, so the last one in the list supplies the result.
    int level = 0;
    ForEachOfKind<G>(kind, [&](G& guard) {
        Raise(guard, levels);
        level = guard.Level;
    });
    return level;
}

template <class G>
void UltimateAs(const std::vector<ObjectRef>& kind) {
    ForEachOfKind<G>(kind, [](G& guard) { Ultimate(guard); });
}

// The function pointers erase the component type, so the roster's methods need no switch over
// kinds.
struct KindRow {
    D kind;
    DefenderGroup group;
    // Carpenters and miners: the group is this one kind, and its list is the kind's.
    bool groupIsKind;
    void (*catchUp)(GameObject& newcomer, const GameObject* first, D kind);
    int (*raise)(const std::vector<ObjectRef>& kind, int levels);
    void (*ultimate)(const std::vector<ObjectRef>& kind);
};

template <class G>
constexpr KindRow Row(D kind, DefenderGroup group, bool groupIsKind = false) {
    // Two kinds may share a G, as attacker and tank do: they get the same functions but keep
    // separate rows and lists.
    return {kind, group, groupIsKind, &CatchUpAs<G>, &RaiseAs<G>, &UltimateAs<G>};
}

// A row's index is also its index into kinds_, so there may be no more rows than kKinds. The
// carpenter and miner entries of kinds_ stay empty, as their rows point to the group list.
constexpr std::array kKindRows{
    Row<MeleeGuard>(D::Attacker, DefenderGroup::Melee),
    Row<MeleeGuard>(D::Tank, DefenderGroup::Melee),
    Row<BaseRangedGuard>(D::Gunner, DefenderGroup::Ranged),
    Row<BaseRangedGuard>(D::Stomper, DefenderGroup::Ranged),
    Row<HealingMage>(D::Cleric, DefenderGroup::Magic),
    Row<LightningMage>(D::Mage, DefenderGroup::Magic),
    Row<Carpenter>(D::Carpenter, DefenderGroup::Carpenters, true),
    Row<Miner>(D::Miner, DefenderGroup::Miners, true),
};

// Index of the kind's row; kKindRows.size() for the hero and the fort.
std::size_t RowIndex(D kind) {
    // The search ends at the first match, so a kind needs exactly one row. Callers must compare
    // the result with size() before indexing.
    auto it = std::find_if(kKindRows.begin(), kKindRows.end(),
                           [&](const KindRow& row) { return row.kind == kind; });
    return static_cast<std::size_t>(it - kKindRows.begin());
}

// The buff ring's arcs move with their defender, so they stay behind and in front of it.
void RaiseDrawOrder(GameObject& newcomer, int by) {
    auto* skeleton = newcomer.GetComponent<SkeletonAnimation>();
    if (skeleton == nullptr) {
        return;
    }
    skeleton->sortingOrder += by;
    auto* guard = newcomer.GetComponent<BaseGuard>();
    if (GameObject* ring = guard != nullptr ? guard->buffVisualObject.get() : nullptr) {
        std::vector<SpriteRenderer*> arcs;
        ring->GetComponentsInChildren(arcs, true);
        for (SpriteRenderer* arc : arcs) {
            // Shifted by the same amount as the skeleton, not set to a value: with `by` 3, an arc
            // at 9 around a skeleton at 10 becomes 12 around 13.
            arc->SetSortingOrder(arc->sortingOrder() + by);
        }
    }
}

// How a newcomer is drawn once it stands in its group's slot.
void OrderInGroup(GameObject& newcomer, DefenderGroup group, std::size_t groupSize) {
    // groupSize already counts the newcomer, so the first melee defender is raised by 1 and the
    // sixth by 6.
    if (group == DefenderGroup::Melee) {
        // Each later melee defender is drawn in front of the earlier ones.
        RaiseDrawOrder(newcomer, static_cast<int>(groupSize));
    } else if (group == DefenderGroup::Magic &&
               groupSize == DefenderRoster::MagicGuardPositions.size()) {
        // Only the newcomer that fills the last magic slot gets here. Passing the difference puts
        // the skeleton exactly on kLastMagicSlotOrder whatever order it had, and moves its ring by
        // the same amount.
        if (auto* skeleton = newcomer.GetComponent<SkeletonAnimation>()) {
            RaiseDrawOrder(newcomer, GameConfig::kLastMagicSlotOrder - skeleton->sortingOrder);
        }
    }
}

// An empty list returns before the random source is touched, so a failed pick draws no number from
// the world's sequence.
GameObject* Pick(World& world, const std::vector<ObjectRef>& candidates) {
    if (candidates.empty()) {
        return nullptr;
    }
    // The pointer leads to the object and not to the list entry, so it stays usable after a
    // temporary list such as ActiveMelee's is gone.
    return candidates[static_cast<std::size_t>(
                          world.random().Range(0, static_cast<int>(candidates.size())))]
        .get();
}

}  // namespace

std::vector<ObjectRef>& DefenderRoster::group(DefenderGroup group) {
    // The enum value is the array index, so DefenderGroup must keep values from 0 to kGroups - 1.
    return groups_[static_cast<std::size_t>(group)];
}

const std::vector<ObjectRef>& DefenderRoster::group(DefenderGroup group) const {
    return groups_[static_cast<std::size_t>(group)];
}

std::vector<ObjectRef>* DefenderRoster::kind(Types::Defenders kind) {
    const std::size_t row = RowIndex(kind);
    if (row == kKindRows.size()) {
        return nullptr;
    }
    // A tank gets its own list, kinds_[1]; a carpenter gets the Carpenters group list itself, not
    // a copy.
    return kKindRows[row].groupIsKind ? &group(kKindRows[row].group) : &kinds_[row];
}

const std::vector<ObjectRef>* DefenderRoster::kind(Types::Defenders kind) const {
    // The other overload only looks up an address and changes nothing; the result becomes a
    // pointer to const again on return.
    return const_cast<DefenderRoster*>(this)->kind(kind);
}

std::optional<DefenderGroup> DefenderRoster::GroupOf(Types::Defenders kind) {
    const std::size_t row = RowIndex(kind);
    return row == kKindRows.size() ? std::nullopt : std::optional(kKindRows[row].group);
}

std::span<const Vec3> DefenderRoster::Slots(DefenderGroup group) {
    switch (group) {
        case DefenderGroup::Ranged:
            return RangedGuardPositions;
        case DefenderGroup::Melee:
            return MeleeGuardPositions;
        case DefenderGroup::Magic:
            return MagicGuardPositions;
        case DefenderGroup::Miners:
            return MinerPositions;
        case DefenderGroup::Carpenters:
            return CarpenterPositions;
    }
    return {};
}

bool DefenderRoster::HasFreeSlot(Types::Defenders kind) const {
    std::optional<DefenderGroup> standsIn = GroupOf(kind);
    // Champion and castle have no group and stop at the first test. Attackers and tanks count
    // together against the six melee slots.
    return standsIn && group(*standsIn).size() < Slots(*standsIn).size();
}

std::size_t DefenderRoster::Summoned() const {
    std::size_t count = 0;
    for (const auto& list : groups_) {
        // Every kind-list entry is also in a group list, so adding kinds_ would count defenders
        // twice.
        count += list.size();
    }
    return count;
}

void DefenderRoster::Clear() {
    // Both sets must be emptied together: a kind list left filled would make a newcomer catch up
    // with a defender of the previous run. The objects themselves are not destroyed here.
    for (auto& list : groups_) {
        list.clear();
    }
    for (auto& list : kinds_) {
        list.clear();
    }
}

void DefenderRoster::Summon(Types::Defenders kind, const Template& minion) {
    World& world = owner_.world();
    GameObject& newcomer = world.Instantiate(minion, {0, 0, 0});
    // Stays -1 in the trace for a kind without a row, whose object is created but joins no list.
    int slot = -1;
    // Catch-up happens here, after the newcomer's created step and before its first activation.
    if (const std::size_t index = RowIndex(kind); index < kKindRows.size()) {
        const KindRow& row = kKindRows[index];
        std::vector<ObjectRef>& ofKind = *this->kind(kind);
        // The leader is read before the appends below, so the first of its kind gets null and not
        // itself.
        row.catchUp(newcomer, ofKind.empty() ? nullptr : ofKind.front().get(), kind);
        std::vector<ObjectRef>& inGroup = group(row.group);
        inGroup.emplace_back(newcomer);
        // For carpenters and miners ofKind and inGroup are the same list; a second append would
        // file the newcomer twice.
        if (!row.groupIsKind) {
            ofKind.emplace_back(newcomer);
        }
        // The third entry of a group gets index 2. The cap is not enforced here, so callers ask
        // HasFreeSlot first: a seventh ranged defender would get index 6, stay at the origin and
        // still be listed.
        const std::size_t at = inGroup.size() - 1;
        const std::span<const Vec3> slots = Slots(row.group);
        if (at < slots.size()) {
            newcomer.SetPosition(slots[at]);
        } else {
            log::Warn("\"{}\" has no free slot and stays at the origin", newcomer.name());
        }
        slot = static_cast<int>(at);
        OrderInGroup(newcomer, row.group, inGroup.size());
    }
    Trace(world, "summon",
          {{"kind", DefenderName(kind)}, {"slot", slot}, {"target", newcomer.id()}});
}

int DefenderRoster::LevelUp(Types::Defenders kind, int levels) {
    const std::size_t row = RowIndex(kind);
    // The row test comes first because kind() returns null for a kind without a row, and that
    // result is dereferenced here.
    return row == kKindRows.size() ? 0 : kKindRows[row].raise(*this->kind(kind), levels);
}

void DefenderRoster::UpgradeUltimate(Types::Defenders kind) {
    const std::size_t row = RowIndex(kind);
    if (row == kKindRows.size()) {
        return;
    }
    kKindRows[row].ultimate(*this->kind(kind));
    Trace(owner_.world(), "ultimate", {{"kind", DefenderName(kind)}});
}

std::vector<ObjectRef> DefenderRoster::ActiveMelee() const {
    std::vector<ObjectRef> active;
    for (const ObjectRef& guard : group(DefenderGroup::Melee)) {
        // A listed entry may be gone or inactive, so both are tested.
        if (guard && guard->activeSelf()) {
            active.push_back(guard);
        }
    }
    return active;
}

bool DefenderRoster::HasMeleeGuards() const {
    // Shares its filter with RandomMeleeGuard, so the two agree on who is standing.
    return !ActiveMelee().empty();
}

GameObject* DefenderRoster::RandomMeleeGuard() {
    return Pick(owner_.world(), ActiveMelee());
}

GameObject* DefenderRoster::RandomGuard() {
    // All candidates go into one pool, so the draw is over guards and not over groups: two
    // standing melee, three ranged and one mage make one draw from six. Ranged defenders and mages
    // need only exist; activeSelf is tested for melee alone.
    std::vector<ObjectRef> candidates = ActiveMelee();
    for (const auto* list : {&group(DefenderGroup::Ranged), kind(D::Mage)}) {
        for (const ObjectRef& guard : *list) {
            if (guard) {
                candidates.push_back(guard);
            }
        }
    }
    return Pick(owner_.world(), candidates);
}

bool DefenderRoster::HasNonClericGuard() const {
    // Looks at the lists alone, so a melee defender that is listed but inactive still counts here,
    // unlike in RandomGuard.
    return !group(DefenderGroup::Melee).empty() || !group(DefenderGroup::Ranged).empty() ||
           !kind(D::Mage)->empty();
}

void DefenderRoster::KillGuard(GameObject& guard) {
    // Searching both kind lists spares the caller from knowing whether the guard is a tank or an
    // attacker; a list without it is left unchanged. The others keep their order, so the earliest
    // remaining one leads the next catch-up.
    for (auto* list : {&group(DefenderGroup::Melee), kind(D::Tank), kind(D::Attacker)}) {
        std::erase_if(*list, [&](const ObjectRef& entry) { return entry.Is(&guard); });
    }
}

}  // namespace fg
