#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/Perks/BasePerk.h"
#include "Scripts/Perks/PerksManager.h"
#include "Scripts/UI/Settings/AcquiredPerksManager.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiImage.h"
#include "tests/support/PlaceholderEnemyKinds.h"

namespace fg {

// A perk whose eligibility the test sets and whose effect is written to a log.
class FakePerk : public BasePerk {
  public:
    bool offered = true;
    // May stay empty, in which case taking the perk does nothing. A test can replace the logging
    // function that AddPerk installs here.
    std::function<void(FakePerk&)> onSelect;

    bool RequirementsMet() const override { return offered; }
    void SelectPerk() override {
        if (onSelect) {
            onSelect(*this);
        }
    }
};

// The perk panel with five cards, its buttons and selector, the acquired-perks panel with six
// entries, and a run controller. The panel starts hidden, as between waves.
class PerkPanelFixture : public testing::Test {
  protected:
    // Must stay the first member, since the references below are initialised from it.
    World world{7};
    GameManager& run = world.CreateObject("GameManager").AddComponent<GameManager>();
    GameObject& panel = world.CreateObject("PerksUI");
    GameObject& catalogue = world.CreateObject("Catalogue");
    GameObject& acquiredObject = world.CreateObject("AcquiredPerks");
    AcquiredPerksManager& acquired = acquiredObject.AddComponent<AcquiredPerksManager>();
    GameObject& descriptionBox = world.CreateObject("DescriptionBox", &acquiredObject);
    RichLabel& description =
        world.CreateObject("Description", &descriptionBox).AddComponent<RichLabel>();
    PerksManager* perks = nullptr;
    GameObject* selector = nullptr;
    Button* confirm = nullptr;
    Button* reroll = nullptr;
    std::vector<PerkCard*> cards;
    std::vector<GameObject*> entries;
    std::vector<std::string> log;

    void SetUp() override {
        run.waves.enemyTypes = test::PlaceholderEnemyKinds();
        // Hidden before the manager is added, so that its first activation comes with Open, when
        // the cards and buttons are in place.
        panel.SetActive(false);
        perks = &panel.AddComponent<PerksManager>();
        perks->_AcquiredPerksManager = &acquired;
        selector = &world.CreateObject("Selector", &panel);
        // A scale other than 1 lets a test see that the selector keeps its local scale when it
        // moves under a card.
        selector->SetLocalScale({2, 2, 2});
        perks->Selector = selector;
        confirm = &world.CreateObject("Confirm", &panel).AddComponent<Button>();
        reroll = &world.CreateObject("Reroll", &panel).AddComponent<Button>();
        perks->ConfirmButton = confirm;
        perks->RerollButton = reroll;
        for (int i = 0; i < 5; ++i) {
            GameObject& object = world.CreateObject("Card" + std::to_string(i + 1), &panel);
            // Cards stand 100 apart, so a position tells which card the selector is on: x = 200 is
            // the third.
            object.SetLocalPosition({100.0f * static_cast<float>(i), 0, 0});
            PerkCard& card = object.AddComponent<PerkCard>();
            card.Icon = &world.CreateObject("Icon", &object).AddComponent<UiImage>();
            card.Name = &world.CreateObject("Name", &object).AddComponent<RichLabel>();
            card.Description = &world.CreateObject("Text", &object).AddComponent<RichLabel>();
            card.Card = &object.AddComponent<UiImage>();
            card.CommonCard = "common.svg";
            card.RareCard = "rare.svg";
            card.EpicCard = "epic.svg";
            card.LegendaryCard = "legendary.svg";
            perks->PerkCards[static_cast<std::size_t>(i)] = &card;
            cards.push_back(&card);
            // Matches a run without increasedPerkCards: three cards are shown, and the last two
            // wait hidden.
            object.SetActive(i < 3);
        }
        for (int i = 0; i < 6; ++i) {
            GameObject& entry =
                world.CreateObject("Entry" + std::to_string(i + 1), &acquiredObject);
            entry.AddComponent<UiImage>();
            entry.AddComponent<BasePerk>();
            world.CreateObject("TextQuantity", &entry).AddComponent<Label>().text = "0";
            acquired.PerkObjects.push_back(&entry);
            entries.push_back(&entry);
        }
        acquired.PerkDescription = &description;
        run.WaveNumber = 1;
    }

    // A perk with its display slot, in the given rarity lists; taking it is logged.
    FakePerk& AddPerk(const std::string& name, std::vector<std::vector<GameObject*>*> lists,
                      int displayId = 1) {
        GameObject& object = world.CreateObject(name, &catalogue);
        FakePerk& perk = object.AddComponent<FakePerk>();
        perk.PerkName = name;
        perk.PerkDescription = name + " text";
        perk.PerkIcon = name + ".svg";
        // Counts from 1, while the entries count from 0: a perk with id 3 appears in
        // acquired.PerkObjects[2].
        perk.PerkId = displayId;
        perk.onSelect = [this](FakePerk& p) { log.push_back("select " + p.PerkName); };
        // One object may stand in several lists and can then be drawn at each of those rarities.
        // With no lists the perk is never dealt, but a test can still put it on a card by hand.
        for (auto* list : lists) {
            list->push_back(&object);
        }
        return perk;
    }

    // Goes from common to legendary, so an index also serves as the rarity's number. Usable only
    // after SetUp, as `perks` is null before.
    std::vector<std::vector<GameObject*>*> AllLists() {
        return {&perks->CommonPerks, &perks->RarePerks, &perks->EpicPerks, &perks->LegendaryPerks};
    }

    // Shows the panel as the run does when a wave is cleared, and runs its first frame.
    void Open() {
        panel.SetActive(true);
        world.Step(1.0f / 60);
    }

    // Keeps the hand and the choice: opening again in the same wave shows them unchanged, while a
    // new run.WaveNumber brings a new deal.
    void Close() { panel.SetActive(false); }

    // The names on the dealt cards, "-" for a card without a perk.
    std::vector<std::string> Hand() const {
        // Follows the run's flag and not which cards are active, so setting the flag changes the
        // length of the result before the panel is opened again.
        std::size_t count = run.increasedPerkCards ? 5 : 3;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            names.push_back(cards[i]->Perk != nullptr ? cards[i]->Perk->Name() : "-");
        }
        return names;
    }
};

}  // namespace fg
