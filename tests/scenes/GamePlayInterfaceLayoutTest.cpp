/*
 * Lays out the panels of a run on several screen shapes and reports each layout fault found. The
 * fixture loads the gameplay scene at the screen's size. Each test then opens a panel, runs a
 * frame or more so that the game fills it in, overwrites its texts with the longest ones and
 * checks the result before another frame can change them back. One test goes further and measures
 * how large the perk descriptions are drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/Perks/BasePerk.h"
#include "Scripts/Perks/PerksManager.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "Scripts/UI/Settings/AcquiredPerksManager.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UiDrawList.h"
#include "scenes/GamePlayScene.h"
#include "scenes/GamePlayTexts.h"
#include "scenes/PerkPanelConfig.h"
#include "tests/support/LayoutScreens.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

using test::Screen;

// Every panel of the run, with every text it can show, laid out on each screen shape.
class GamePlayInterfaceLayout : public ::testing::TestWithParam<Screen> {
  protected:
    GamePlayInterfaceLayout()
        : renderer(Renderer::Offscreen(GetParam().width, GetParam().height, kAssets)) {
        // The services and the screen size are set before the scene loads, so its objects are
        // built with both in place.
        world.services().skeletons = &skeletons;
        world.SetScreenSize(
            {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
        world.RegisterScene("GamePlayScene", BuildGamePlayScene);
        world.LoadScene("GamePlayScene");
        world.RunFrames(90);  // the first wave is announced
        ui = GameUIManager::Find(world);
    }

    // Checks what is on screen now; `view` names it in the failure.
    void ExpectClean(const std::string& view) {
        // A fatal assertion leaves only this helper, not the test that called it, so the caller
        // carries on to its next view.
        ASSERT_NE(renderer, nullptr);
        for (const std::string& fault : FindLayoutFaults(world, *renderer)) {
            // Faults are added as non-fatal failures, so one run lists them for every view instead
            // of stopping at the first.
            ADD_FAILURE() << GetParam().name << ", " << view << ": " << fault;
        }
    }

    // Finds a widget by its path below the canvas. A function that returns a reference cannot use
    // the fatal assertions, which need a void return, so a missing widget throws instead and ends
    // the test.
    template <class T>
    T& Get(const std::string& path) {
        GameObject* object = world.FindByName("Canvas")->FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (component == nullptr) {
            throw std::runtime_error("no such widget: " + path);
        }
        return *component;
    }

    // Each child of "Perks" is expected to carry a BasePerk, as callers use the entries without a
    // null check.
    std::vector<BasePerk*> Perks() const {
        std::vector<BasePerk*> perks;
        for (const auto& object : world.FindByName("Perks")->children()) {
            perks.push_back(object->GetComponent<BasePerk>());
        }
        return perks;
    }

    // Declared before the world so that it is destroyed after it: the world's services hold a
    // plain pointer to this cache.
    SkeletonDataCache skeletons{kAssets};
    World world{3};
    std::unique_ptr<Renderer> renderer;
    GameUIManager* ui = nullptr;
};

TEST_P(GamePlayInterfaceLayout, HeadsUpDisplayWithItsLongestNumbers) {
    ExpectClean("the wave announced");
    world.RunFrames(1);
    // No frame runs between these writes and the check, so the game's own counters cannot replace
    // the long values.
    Get<Label>("MainUI/WavePlate/WaveCounter").text = "Wave 100";
    Get<Label>("MainUI/WavePlate/EnemiesLeft").text = "999";
    Get<Label>("MainUI/ScorePlate/Score").text = "9999999";
    Get<RichLabel>("MainUI/ScorePlate/Coins").text = "999";
    Get<Label>("MainUI/FortHealth/Amount").text = "1000/1000";
    ExpectClean("long numbers");
}

TEST_P(GamePlayInterfaceLayout, PausePanelWithEveryPerkTaken) {
    ui->OpenSettings();
    world.RunFrames(1);
    auto& acquired = *world.FindComponent<AcquiredPerksManager>();
    // Shows every entry at once, as if the whole set had been acquired, to give the panel its
    // fullest layout.
    for (GameObject* entry : acquired.PerkObjects) {
        entry->SetActive(true);
    }
    Get<Label>("SettingsUI/Card/EnemiesLeft").text = "999";
    Get<Label>("SettingsUI/Card/Rerolls").text = "999";
    for (BasePerk* perk : Perks()) {
        // Both wordings are tried, as the purchased one can be longer or wrap differently.
        for (const std::string& text : {perk->PerkDescription, perk->PerkPurchasedDescription}) {
            acquired.PerkDescription->text = text;
            ExpectClean(perk->PerkName);
        }
    }
    ui->ToggleHelp();
    world.RunFrames(1);
    ExpectClean("help");
}

TEST_P(GamePlayInterfaceLayout, FiveCardPerkPanelWithEveryPerk) {
    // Set before the panel opens, so that the cards are dealt with the flag and the reroll count
    // already in place.
    GameManager::control->increasedPerkCards = true;
    GameManager::control->Rerolls = 999;
    ui->OpenPerks();
    world.RunFrames(2);
    auto& perks = *ui->PerksUI->GetComponent<PerksManager>();
    PerkCard& card = *perks.PerkCards[0];
    perks.SelectPerk(card);
    ExpectClean("a chosen card");
    // Every perk on every one of the five cards, before and after it was taken.
    const std::vector<BasePerk*> all = Perks();
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (bool taken : {false, true}) {
            for (std::size_t slot = 0; slot < perks.PerkCards.size(); ++slot) {
                // Slides the list of perks along the cards, wrapping at its end: with 10 perks, i
                // = 8 fills five cards with 8, 9, 0, 1 and 2. As i runs over the whole list, each
                // perk visits each card once for either value of `taken`.
                BasePerk* perk = all[(i + slot) % all.size()];
                // The second argument lists the perks already taken: the perk's own name makes it
                // count as taken, and an empty list as new.
                perks.PerkCards[slot]->SetPerk(
                    perk->gameObject(),
                    taken ? std::vector{perk->PerkName} : std::vector<std::string>{});
            }
            ExpectClean(all[i]->PerkName + " on the first card");
        }
    }
    for (const char* rarity : PerkPanelConfig::kRarityNames) {
        card.RarityName->text = rarity;
        ExpectClean(rarity);
    }
}

// Fitting is not enough: a description squeezed into small print is hard to read on a phone.
TEST_P(GamePlayInterfaceLayout, EveryPerkDescriptionIsDrawnNearItsLargestSize) {
    ui->OpenPerks();
    world.RunFrames(2);
    PerkCard& card = *ui->PerksUI->GetComponent<PerksManager>()->PerkCards[0];
    for (BasePerk* perk : Perks()) {
        for (bool taken : {false, true}) {
            card.SetPerk(perk->gameObject(),
                         taken ? std::vector{perk->PerkName} : std::vector<std::string>{});
            // Collects only what the description draws, in the form the renderer receives, so the
            // text can be measured apart from the rest of the card.
            UiDrawList list;
            card.Description->AppendUi(list);
            ASSERT_EQ(list.items.size(), 1u) << perk->PerkName;
            const UiText& text = std::get<UiText>(list.items[0]);
            // The size after fitting is compared with the largest one allowed: for a maximum of 40
            // px, anything under 34 px fails.
            const float drawn = FitUiText(text, *renderer).sizePx;
            EXPECT_GE(drawn, 0.85f * text.maxSizePx)
                << GetParam().name << ", " << perk->PerkName << (taken ? " (taken)" : "") << ": \""
                << text.text << "\" at " << drawn << " of " << text.maxSizePx << " px";
        }
    }
}

TEST_P(GamePlayInterfaceLayout, GameOverWithEveryTipAndTheUnlockBanner) {
    ui->OpenGameOver(9999999);
    for (const GamePlayTexts::Tip& tip : GamePlayTexts::kTips) {
        ui->ShowTipBanner();
        world.RunFrames(1);
        // Replaces whatever tip the banner shows, so that each tip in the table is laid out once
        // regardless of which one was picked.
        Get<RichLabel>("GameOverUI/TipBanner/Text").text = std::string(tip.text);
        ExpectClean(std::string(tip.text));
    }
    // Hidden first, so that the unlock banner is checked without the tip banner beside it.
    ui->TipBanner->SetActive(false);
    ui->UnlockCharacter("ib_ninja");
    world.RunFrames(1);
    ExpectClean("unlock");
    auto& gameOver = *world.FindComponent<GameOverUIManager>();
    gameOver.OpenStats();
    world.RunFrames(1);
    // Written after the statistics have opened and run a frame, so these wide values replace the
    // run's own figures in all ten labels.
    const std::pair<RichLabel*, const char*> longest[] = {
        {gameOver.TextStatsTime, "23:59:59"},    {gameOver.TextStatsWave, "999"},
        {gameOver.TextStatsEnemies, "999999"},   {gameOver.TextStatsDamage, "99999999"},
        {gameOver.TextStatsAccuracy, "100.00%"}, {gameOver.TextStatsCastleDamage, "999999"},
        {gameOver.TextStatsPerksCommon, "999"},  {gameOver.TextStatsPerksRare, "999"},
        {gameOver.TextStatsPerksEpic, "999"},    {gameOver.TextStatsPerksLegendary, "999"},
    };
    for (const auto& [label, text] : longest) {
        label->text = text;
    }
    ExpectClean("the run's statistics");
}

// Runs each test once per screen and adds the screen's name to the test's name. GoogleTest
// requires these names to be unique and made of letters, digits and underscores, which a new
// screen must respect.
INSTANTIATE_TEST_SUITE_P(Screens, GamePlayInterfaceLayout,
                         ::testing::ValuesIn(test::kLayoutScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fg
