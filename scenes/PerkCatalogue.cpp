/*
 * Turns tables of texts into perk objects under one root, and files each perk in the catalogue's
 * full list and in the rarity lists its flags name. BuildPerkCatalogue walks the tables and passes
 * each entry to a CatalogueBuilder, which creates the object and fills in its texts, icon and
 * number. Perks tied to a defender kind get that kind right after creation. Numbers follow the
 * order of creation, so the order of the tables and of the calls is part of the result.
 */
#include "scenes/PerkCatalogue.h"

#include <string>

#include "Scripts/Perks/Perks/CastleMaterialUpgrade.h"
#include "Scripts/Perks/Perks/ChampionPoison.h"
#include "Scripts/Perks/Perks/ChampionSlow.h"
#include "Scripts/Perks/Perks/ChampionTKO.h"
#include "Scripts/Perks/Perks/FreezeSpread.h"
#include "Scripts/Perks/Perks/IncreasePerks.h"
#include "Scripts/Perks/Perks/IncreaseRerollDrops.h"
#include "Scripts/Perks/Perks/LevelUp.h"
#include "Scripts/Perks/Perks/PoisonSpread.h"
#include "Scripts/Perks/Perks/Rage.h"
#include "Scripts/Perks/Perks/RarityBuff.h"
#include "Scripts/Perks/Perks/Scattershot.h"
#include "Scripts/Perks/Perks/SummonMinion.h"
#include "Scripts/Perks/Perks/UpgradeUltimate.h"
#include "platform/core/World.h"

namespace fg {

namespace {

using D = Types::Defenders;

// Which rarity lists a perk stands in.
enum Lists : unsigned {
    // Each rarity is a bit of its own, so a perk can stand in several lists: kCommon | kRare is 3,
    // and kAll is 15.
    kCommon = 1,
    kRare = 2,
    kEpic = 4,
    kLegendary = 8,
    kAll = kCommon | kRare | kEpic | kLegendary,
};

// The tables fill this by position, so a new or moved field means changing every entry.
struct Texts {
    // Also the icon's file name: art/perks/<id>.svg.
    const char* id;
    const char* name;
    const char* description;
    // Shown once a perk of this name was taken; "" keeps the description.
    const char* purchased;
    // A mask of Lists flags. With 0 the perk would still be numbered and stand in the full list,
    // but in no rarity list.
    unsigned lists;
};

// A level-up is drawn in every list: the rarer the card, the more levels.
constexpr const char* kMoreAtRarity = " (rarer cards +2, +3, +4)";

// One entry yields three perks. The fields stand in a different order from the one in which
// BuildPerkCatalogue creates them: summon, level-up, ultimate.
struct KindTexts {
    D kind;
    Texts levelUp;
    Texts summon;
    Texts ultimate;
};

// The defender kinds in the order their perks sit in the acquired-perks panel.
const KindTexts kKindPerks[] = {
    {D::Attacker,
     {"level_up_attacker", "Attacker Training",
      "Every attacker +1 level: +10% damage, strikes 0.05 s faster, +5% health", "", kAll},
     {"summon_attacker", "Summon Attacker",
      "An attacker joins at the wall and strikes the enemies that reach it. Up to 6 at the wall.",
      "", kCommon | kRare},
     {"ultimate_attacker", "Sweeping Strikes",
      "Attackers hit 3 enemies at the wall at once instead of 1.",
      "Attackers hit 5 enemies at the wall at once.", kEpic | kLegendary}},
    {D::Tank,
     {"level_up_tank", "Tank Training",
      "Every tank +1 level: +10% damage, strikes 0.05 s faster, +5% health", "", kAll},
     {"summon_tank", "Summon Tank",
      "A sturdy tank joins at the wall to hold the enemies back. Up to 6 at the wall.", "",
      kRare | kEpic},
     {"ultimate_tank", "Shield Bash", "Every hit of a tank pushes its enemy 1 step back.", "",
      kEpic}},
    {D::Gunner,
     {"level_up_gunner", "Gunner Training",
      "Every gunner +1 level: +5% damage, throws 0.15 s faster", "", kAll},
     {"summon_gunner", "Summon Gunner",
      "A gunner on the fort throws homing snowballs at the field. Up to 6 on the fort.", "",
      kCommon | kRare},
     {"ultimate_gunner", "Poisoned Shots", "Gunner snowballs make enemies bleed 5 more per hit.",
      "Gunner snowballs make enemies bleed another 5 per hit.", kEpic | kLegendary}},
    {D::Stomper,
     {"level_up_stomper", "Stomper Training",
      "Every stomper +1 level: +5% damage, throws 0.15 s faster", "", kAll},
     {"summon_stomper", "Summon Stomper",
      "A stomper on the fort throws homing ice that slows enemies. Up to 6 on the fort.", "",
      kRare | kEpic},
     {"ultimate_stomper", "Deep Freeze", "Stomper shots slow enemies by 15% more (up to 3 times).",
      "", kEpic | kLegendary}},
    {D::Cleric,
     {"level_up_cleric", "Cleric Training", "Every cleric +1 level", "", kAll},
     {"summon_cleric", "Summon Cleric",
      "A cleric on the tower makes a defender act twice as fast for 1 s every 5 s. Up to 6 on "
      "the tower.",
      "", kEpic | kLegendary},
     {"ultimate_cleric", "Blessed Weapons",
      "Cleric buffs also give the defender's hits +5 bleed and 15% more slow.", "", kLegendary}},
    {D::Mage,
     {"level_up_mage", "Mage Training", "Every mage +1 level: +5% damage, casts 0.1 s faster", "",
      kAll},
     {"summon_mage", "Summon Mage",
      "A mage on the tower strikes a random enemy with lightning. Up to 6 on the tower.", "",
      kEpic | kLegendary},
     {"ultimate_mage", "Chain Lightning",
      "Lightning bursts where it strikes and hurts every enemy nearby.", "", kLegendary}},
    {D::Carpenter,
     {"level_up_carpenter", "Carpenter Training",
      "Every carpenter +1 level: repairs 1 more fort health each time", "", kAll},
     {"summon_carpenter", "Summon Carpenter",
      "A carpenter repairs the fort by 1 health every second. Up to 2.", "", kRare | kEpic},
     {"ultimate_carpenter", "Reinforcements",
      "Repairs on a whole fort raise its maximum health instead.", "", kEpic}},
    {D::Miner,
     {"level_up_miner", "Miner Training",
      "Every miner +1 level: more rerolls dug up after each wave", "", kAll},
     {"summon_miner", "Summon Miner", "A miner digs up rerolls after every wave. Up to 2.", "",
      kRare | kEpic},
     {"ultimate_miner", "Tremors", "Miners slow every enemy on the field by 20% every 3 to 6 s.",
      "", kEpic}},
};

// Describes a single level; AddLevelUp appends the note about rarer cards.
const Texts kHeroLevelUp{"level_up_hero", "Hero Training",
                         "Your hero +1 level: more damage, throws 0.05 s faster", "", kAll};
const Texts kFortLevelUp{"level_up_fort", "Fort Upgrade",
                         "The fort gains 5% maximum health and heals by as much.", "", kAll};

// Pairs the texts with a function that adds the right component, so that perks of different
// classes fit in one table.
struct RunPerk {
    Texts texts;
    BasePerk& (*add)(GameObject&);
};

// Returns the base type whatever the class, which gives Add<Rage> and Add<Scattershot> the same
// signature, the one RunPerk::add expects. Perk must derive from BasePerk.
template <class Perk>
BasePerk& Add(GameObject& object) {
    return object.AddComponent<Perk>();
}

// The eleven perks of the run and the hero.
const RunPerk kRunPerks[] = {
    {{"champion_poison", "Bleeding Snowballs",
      "Your snowballs make enemies bleed 2 more damage per hit.",
      "Your snowballs make enemies bleed another 2 damage per hit.", kAll},
     Add<ChampionPoison>},
    {{"champion_slow", "Frosty Snowballs", "Your snowballs slow enemies by 15% more (up to 45%).",
      "", kCommon | kRare},
     Add<ChampionSlow>},
    {{"champion_tko", "Knockout Throw",
      "+10% chance that a throw knocks out every enemy it hits (up to 30%).", "", kRare | kEpic},
     Add<ChampionTKO>},
    {{"scattershot", "Scattershot",
      "Every throw adds 2 side snowballs at half damage; throws come at most every 0.5 s.", "",
      kEpic | kLegendary},
     Add<Scattershot>},
    {{"rage", "Rage",
      "You and your defenders deal more damage the more the fort is hurt: up to twice as much.", "",
      kLegendary},
     Add<Rage>},
    {{"freeze_spread", "Freeze Spread",
      "+10% chance that a slowed enemy's death slows the enemies around it (up to 40%).", "",
      kEpic},
     Add<FreezeSpread>},
    {{"poison_spread", "Poison Spread",
      "+10% chance that a bleeding enemy's death poisons the enemies around it (up to 40%).", "",
      kEpic},
     Add<PoisonSpread>},
    {{"castle_material_upgrade", "Metal Fort",
      "Rebuild the fort in metal: every hit on it is halved.", "", kRare | kEpic},
     Add<CastleMaterialUpgrade>},
    {{"increase_reroll_drops", "Lucky Coins",
      "Defeated enemies drop reroll coins more often: +100% of the first chance.",
      "Defeated enemies drop reroll coins even more often: another +100%.", kAll},
     Add<IncreaseRerollDrops>},
    {{"rarity_buff", "Fortune", "Rarer cards from now on, as if 3 waves later.", "", kRare | kEpic},
     Add<RarityBuff>},
    {{"increase_perks", "More Choices", "From now on you are dealt 5 cards instead of 3.", "",
      kLegendary},
     Add<IncreasePerks>},
};

// Creates perks and files them in a catalogue it only refers to, so both the world and the
// catalogue must outlive it. Both Create overloads finish in Fill, which keeps numbering and lists
// in step.
class CatalogueBuilder {
  public:
    // Each builder makes a new "Perks" root, so one builder should serve the whole catalogue.
    CatalogueBuilder(World& world, PerkCatalogue& catalogue)
        : world_(world), root_(world.CreateObject("Perks")), catalogue_(catalogue) {}

    // For a class known at the call: returns the concrete type, so the caller can go on to set
    // fields such as MinionType that BasePerk need not have.
    template <class Perk>
    Perk& Create(const Texts& texts) {
        Perk& perk = world_.CreateObject(texts.id, &root_).template AddComponent<Perk>();
        Fill(perk, texts);
        return perk;
    }

    // For table entries, whose class is known only to the entry's function; hence the base type as
    // the result.
    BasePerk& Create(const RunPerk& entry) {
        BasePerk& perk = entry.add(world_.CreateObject(entry.texts.id, &root_));
        Fill(perk, entry.texts);
        return perk;
    }

  private:
    // Relies on being called exactly once per perk: a second call would list the perk twice and
    // give it a new number.
    void Fill(BasePerk& perk, const Texts& texts) {
        perk.PerkName = texts.name;
        perk.PerkDescription = texts.description;
        perk.PerkPurchasedDescription = texts.purchased;
        // The id "rage" gives art/perks/rage.svg, so renaming an id also means renaming its
        // picture.
        perk.PerkIcon = std::string("art/perks/") + texts.id + ".svg";
        catalogue_.perks.push_back(&perk);
        // Taken after the perk is added, so numbers start at 1 and a perk's index in the list is
        // its PerkId minus 1.
        perk.PerkId = static_cast<int>(catalogue_.perks.size());
        // Pointers to the catalogue's own vectors: the loop below copies each pair, yet still
        // appends to the real lists.
        const std::pair<unsigned, std::vector<GameObject*>*> lists[] = {
            {kCommon, &catalogue_.common},
            {kRare, &catalogue_.rare},
            {kEpic, &catalogue_.epic},
            {kLegendary, &catalogue_.legendary},
        };
        for (auto [flag, list] : lists) {
            // Tank's summon has kRare | kEpic, which is 6: 6 & 1 and 6 & 8 are 0, while 6 & 2 and
            // 6 & 4 are not, so it joins the rare and epic lists only.
            if (texts.lists & flag) {
                list->push_back(&perk.gameObject());
            }
        }
    }

    World& world_;
    GameObject& root_;
    PerkCatalogue& catalogue_;
};

// The first text is made a std::string because two plain C strings can't be joined with +.
std::string WithRarityLevels(const char* description) {
    return std::string(description) + kMoreAtRarity;
}

// The flag changes only the description; it sets nothing on the perk that governs how many levels
// a card gives.
void AddLevelUp(CatalogueBuilder& builder, const Texts& texts, D kind, bool levelsByRarity) {
    auto& perk = builder.Create<LevelUp>(texts);
    perk.DefenderType = kind;
    if (levelsByRarity) {
        // Must follow Create, which has already written the plain description that this replaces.
        perk.PerkDescription = WithRarityLevels(texts.description);
    }
}

}  // namespace

// Numbers come out as 1 to 11 for the run perks, 12 for the hero's level-up, 13 for the fort's,
// then three for each of the eight kinds, 14 to 37. Inserting an entry shifts the number of every
// perk after it.
PerkCatalogue BuildPerkCatalogue(World& world) {
    PerkCatalogue catalogue;
    CatalogueBuilder builder(world, catalogue);
    for (const RunPerk& entry : kRunPerks) {
        builder.Create(entry);
    }
    AddLevelUp(builder, kHeroLevelUp, D::Champion, true);
    // One fort level whatever the rarity.
    AddLevelUp(builder, kFortLevelUp, D::Castle, false);
    // Within a kind the order is summon, level-up, ultimate: attackers get 14, 15 and 16, tanks
    // start at 17.
    for (const KindTexts& kind : kKindPerks) {
        // The kind goes into MinionType here and for the ultimate, but into DefenderType for the
        // level-up.
        builder.Create<SummonMinion>(kind.summon).MinionType = kind.kind;
        AddLevelUp(builder, kind.levelUp, kind.kind, true);
        builder.Create<UpgradeUltimate>(kind.ultimate).MinionType = kind.kind;
    }
    // The catalogue holds pointers to perks that live on objects in the world, so it is of use
    // only as long as those objects exist.
    return catalogue;
}

}  // namespace fg
