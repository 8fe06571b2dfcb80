#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

class IPerk;

// The acquired-perks panel: one entry per display slot showing a taken perk's icon and how many
// levels of it were taken; clicking an entry enlarges it and shows its description.
class AcquiredPerksManager : public Component {
  public:
    // Entry i belongs to perks whose DisplayId is i + 1. Each carries an image, a plain BasePerk
    // holding the name and description shown there, and a child "TextQuantity" with a label
    // holding the count ("0" in the scene).
    std::vector<GameObject*> PerkObjects;
    // Its parent object is the description box.
    RichLabel* PerkDescription = nullptr;

    void AddPerk(const IPerk& perk);
    // `id` is the 0-based index into PerkObjects.
    void OnClickPerk(int id);
    // Shrinks the selected entry back and clears the description; the box stays as it is.
    void Reset();

  protected:
    void OnFirstActive() override;

  private:
    void IncrementPerk(GameObject& perkObject, int levels);
    void Shrink(GameObject& entry) const;
    void Enlarge(GameObject& entry) const;
    GameObject* DescriptionBox() const;
    GameObject* Entry(int index, const char* why) const;

    GameObject* SelectedPerk = nullptr;
    float SelectedPerkScale = 1.1f;
};

}  // namespace fg
