#pragma once

#include <vector>

namespace fg {

class BasePerk;
class GameObject;
class World;

// The run's perk objects and the four rarity lists the perk panel deals from. Every list holds
// perks that can always be offered (the hero's bleed, reroll drops, the hero's and the fort's
// level-ups), so no card is ever left without one.
struct PerkCatalogue {
    std::vector<GameObject*> common;
    std::vector<GameObject*> rare;
    std::vector<GameObject*> epic;
    std::vector<GameObject*> legendary;
    // Every perk in display order: perks[i] has DisplayId i + 1.
    std::vector<BasePerk*> perks;
};

// Creates every perk under one scene object "Perks": a level-up for each kind of Types::Defenders,
// a summon and an ultimate for each defender kind, and the eleven run and hero perks. Summon
// perks use the run's defender templates, which may be registered later.
PerkCatalogue BuildPerkCatalogue(World& world);

}  // namespace fg
