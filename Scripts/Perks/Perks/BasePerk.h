#pragma once

#include <string>
#include <vector>

#include "Scripts/Perks/IPerk.h"
#include "Scripts/Types.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fg {

class Champion;
class GameManager;

// The card data every perk shares, set by the scene. A plain BasePerk is only a holder of a name
// and a description (the acquired-perks panel's entries): it is never offered and does nothing
// when taken. Each perk kind derives from it and adds its requirement and its effect.
class BasePerk : public Component, public IPerk {
  public:
    std::string PerkIcon;
    // Card title, and the key under which a taken perk is remembered.
    std::string PerkName;
    std::string PerkDescription;
    std::string PerkPurchasedDescription;
    // Set by some kinds when taken; nothing reads it back.
    bool PerkPurchased = false;
    int PerkId = 0;
    int PerkLevels = 1;
    Types::PerkRarity PerkRarity = Types::PerkRarity::Common;

    const std::string& Name() const override { return PerkName; }
    const std::string& Description() const override { return PerkDescription; }
    const std::string& PurchasedDescription() const override { return PerkPurchasedDescription; }
    bool Purchased() const override { return PerkPurchased; }
    int DisplayId() const override { return PerkId; }
    int Levels() const override { return PerkLevels; }
    Types::PerkRarity Rarity() const override { return PerkRarity; }
    const std::string& Icon() const override { return PerkIcon; }

    bool RequirementsMet() const override { return false; }
    void SelectPerk() override {}
    void SetRarity(Types::PerkRarity newRarity) override { PerkRarity = newRarity; }

  protected:
    // What the perk kinds read and change; null before the run and its hero exist.
    static GameManager* Run();
    static Champion* Hero();
    // The roster list of one kind (the group list for carpenters and miners); null for the hero
    // and the fort, which have none.
    static const std::vector<ObjectRef>* KindList(const GameManager& run, Types::Defenders kind);
    // Entry 0 of a kind's list, which stands for the whole kind; null when there is none.
    template <class Guard>
    static Guard* FirstOfKind(const GameManager& run, Types::Defenders kind) {
        const std::vector<ObjectRef>* list = KindList(run, kind);
        if (list == nullptr || list->empty() || !list->front()) {
            return nullptr;
        }
        return list->front()->GetComponent<Guard>();
    }
};

}  // namespace fg
