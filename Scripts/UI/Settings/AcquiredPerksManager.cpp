/*
 * Fills the panel's perk entries and tracks which one is selected. AddPerk finds an entry by
 * display id, copies the perk's picture and texts into it and adds its levels to the count held in
 * the entry's own label. OnClickPerk later reads the description back from that entry. Selecting
 * multiplies an entry's scale, so each enlargement must be paired with exactly one shrink.
 */
#include "Scripts/UI/Settings/AcquiredPerksManager.h"

#include <charconv>
#include <string>

#include "Scripts/Perks/IPerk.h"
#include "Scripts/Perks/Perks/BasePerk.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiImage.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr const char* kQuantityChild = "TextQuantity";

void SetUniformScale(GameObject& entry, float s) {
    entry.SetLocalScale({s, s, s});
}

}  // namespace

// Has to run before the first AddPerk, since it would hide entries that are already filled.
void AcquiredPerksManager::OnFirstActive() {
    for (GameObject* entry : PerkObjects) {
        if (entry != nullptr) {
            entry->SetActive(false);
        }
    }
    if (PerkDescription != nullptr) {
        PerkDescription->text.clear();
    }
    if (GameObject* box = DescriptionBox()) {
        box->SetActive(false);
    }
}

GameObject* AcquiredPerksManager::DescriptionBox() const {
    return PerkDescription != nullptr ? PerkDescription->gameObject().parent() : nullptr;
}

GameObject* AcquiredPerksManager::Entry(int index, const char* why) const {
    if (index < 0 || index >= static_cast<int>(PerkObjects.size()) ||
        PerkObjects[static_cast<std::size_t>(index)] == nullptr) {
        // A null slot is treated like an index out of range. The log counts from 1, to match
        // DisplayId.
        log::Warn("the acquired-perks panel has no entry {} (of {}) {}", index + 1,
                  PerkObjects.size(), why);
        return nullptr;
    }
    return PerkObjects[static_cast<std::size_t>(index)];
}

void AcquiredPerksManager::AddPerk(const IPerk& perk) {
    GameObject* entry = Entry(perk.DisplayId() - 1, ("for the perk '" + perk.Name() + "'").c_str());
    if (entry == nullptr) {
        return;
    }
    if (auto* image = entry->GetComponent<UiImage>()) {
        image->picture = perk.Icon();
    }
    if (auto* holder = entry->GetComponent<BasePerk>()) {
        holder->PerkDescription = perk.Description();
        holder->PerkName = perk.Name();
    }
    IncrementPerk(*entry, perk.Levels());
}

void AcquiredPerksManager::IncrementPerk(GameObject& perkObject, int levels) {
    perkObject.SetActive(true);
    GameObject* quantity = perkObject.FindChild(kQuantityChild);
    Label* label = quantity != nullptr ? quantity->GetComponent<Label>() : nullptr;
    if (label == nullptr) {
        log::Warn("acquired perk entry '{}' has no label '{}'", perkObject.name(), kQuantityChild);
        return;
    }
    int count = 0;
    // This refers to the label's own text, so it must not be read as the old count after the
    // assignment below.
    const std::string& shown = label->text;
    auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), count);
    // The whole text must be a number: "3x" parses as 3 but stops early, so counting restarts from
    // 0.
    if (ec != std::errc() || end != shown.data() + shown.size()) {
        log::Warn("acquired perk entry '{}' showed '{}', not a count", perkObject.name(), shown);
        count = 0;
    }
    label->text = std::to_string(count + levels);
    // A single level needs no number.
    quantity->SetActive(label->text != "1");
}

// Undoes Enlarge by dividing by the same factor, 1.0 to 1.1 and back, so SelectedPerkScale must
// not change while an entry is selected.
void AcquiredPerksManager::Shrink(GameObject& entry) const {
    SetUniformScale(entry, entry.localScale().x / SelectedPerkScale);
}

void AcquiredPerksManager::Enlarge(GameObject& entry) const {
    SetUniformScale(entry, entry.localScale().x * SelectedPerkScale);
}

void AcquiredPerksManager::OnClickPerk(int id) {
    GameObject* entry = Entry(id, "to click");
    // A second click on the selected entry changes nothing, not even the box's visibility.
    if (entry == nullptr || entry == SelectedPerk) {
        return;
    }
    if (SelectedPerk != nullptr) {
        Shrink(*SelectedPerk);
    }
    SelectedPerk = entry;
    Enlarge(*entry);
    if (GameObject* box = DescriptionBox()) {
        box->SetActive(true);
    }
    auto* holder = entry->GetComponent<BasePerk>();
    if (PerkDescription != nullptr && holder != nullptr) {
        PerkDescription->text = holder->PerkDescription;
    }
}

void AcquiredPerksManager::Reset() {
    if (SelectedPerk == nullptr) {
        return;
    }
    Shrink(*SelectedPerk);
    if (PerkDescription != nullptr) {
        PerkDescription->text.clear();
    }
    // Forgetting the entry keeps a second Reset from shrinking it again and lets the same entry be
    // clicked anew.
    SelectedPerk = nullptr;
}

}  // namespace fg
