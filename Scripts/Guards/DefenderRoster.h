#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "Scripts/Types.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace fg {

class Component;

// Where a defender stands: its kind shares the group's slots, and a group's slot count is its cap.
enum class DefenderGroup { Ranged, Melee, Magic, Miners, Carpenters };

// The run's defenders: one list per group and per kind, in order of summoning, and what each
// kind does on joining, levelling up and unlocking its ultimate (one row per kind in the .cpp).
// Carpenters and miners are groups of one kind, whose kind list is the group list.
class DefenderRoster {
  public:
    // Defender slots, index 0 first.
    static constexpr std::array<Vec3, 6> RangedGuardPositions{{
        {7.58f, 4.75f, 0},
        {6.13f, 6.78f, 0},
        {7.91f, 4.46f, 0},
        {6.46f, 6.58f, 0},
        {7.3f, 4.52f, 0},
        {5.93f, 6.51f, 0},
    }};
    static constexpr std::array<Vec3, 6> MeleeGuardPositions{{
        {4.1f, 4.9f, 0},
        {4.29f, 4.6f, 0},
        {4.45f, 4.3f, 0},
        {4.54f, 3.93f, 0},
        {4.73f, 3.44f, 0},
        {4.98f, 3.05f, 0},
    }};
    static constexpr std::array<Vec3, 6> MagicGuardPositions{{
        {8.82f, 7.6f, 0},
        {9.35f, 7.34f, 0},
        {9.85f, 7.08f, 0},
        {10.62f, 6.78f, 0},
        {7.37f, 7.53f, 0},
        {8.55f, 6.83f, 0},
    }};
    // Both miner slots are one point: miners walk off from it on their own.
    static constexpr std::array<Vec3, 2> MinerPositions{{
        {13.08f, 3.8f, 0},
        {13.08f, 3.8f, 0},
    }};
    static constexpr std::array<Vec3, 2> CarpenterPositions{{
        {10.28f, 4.88f, 0},
        {9.11f, 4.88f, 0},
    }};

    // `owner` is the run controller, whose world the defenders are created in.
    explicit DefenderRoster(const Component& owner) : owner_(owner) {}

    // The scene's template of each defender kind, which the summon perks and --summon carry.
    std::map<Types::Defenders, const Template*> templates;

    std::vector<ObjectRef>& group(DefenderGroup group);
    const std::vector<ObjectRef>& group(DefenderGroup group) const;
    // The list of a summonable kind; null for the hero and the fort, which have none.
    std::vector<ObjectRef>* kind(Types::Defenders kind);
    const std::vector<ObjectRef>* kind(Types::Defenders kind) const;
    // The group a summonable kind stands in; none for the hero and the fort.
    static std::optional<DefenderGroup> GroupOf(Types::Defenders kind);
    static std::span<const Vec3> Slots(DefenderGroup group);
    // True while the kind's group has a slot left. Downed melee defenders keep their slots.
    bool HasFreeSlot(Types::Defenders kind) const;
    // Every defender summoned in this run, of every group.
    std::size_t Summoned() const;
    // Empties every list, as at the start of a new run.
    void Clear();

    // Creates a defender of `kind` from `minion`, files it in its lists, places it in its group's
    // next slot and brings it level with the first defender of its kind.
    void Summon(Types::Defenders kind, const Template& minion);
    // Raises every defender of the kind; returns the kind's new level (0 while it has none).
    int LevelUp(Types::Defenders kind, int levels);
    void UpgradeUltimate(Types::Defenders kind);

    // The standing melee defenders, in order of summoning.
    std::vector<ObjectRef> ActiveMelee() const;
    bool HasMeleeGuards() const;
    GameObject* RandomMeleeGuard();
    // A standing melee defender, a ranged defender or a mage; never a cleric or a worker.
    GameObject* RandomGuard();
    bool HasNonClericGuard() const;
    // A downed melee defender leaves the melee lists.
    void KillGuard(GameObject& guard);

  private:
    static constexpr std::size_t kGroups = 5;
    static constexpr std::size_t kKinds = 8;

    const Component& owner_;
    std::array<std::vector<ObjectRef>, kGroups> groups_;
    std::array<std::vector<ObjectRef>, kKinds> kinds_;
};

}  // namespace fg
