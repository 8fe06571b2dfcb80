/*
 * Runs the perk bot on a perk panel scene and works out from the selector's position which card it
 * took. PlayPhases opens the panel once per wave and lets the bot choose and confirm within a
 * fixed number of frames; the tests compare the resulting card indices, or check that a closed
 * panel is left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PerkBot.h"
#include "tests/scenes/PerkPanelScene.h"

namespace fg::app {
namespace {

// Both of the bot's waits plus two spare frames for the panel to close.
constexpr int kPhaseFrames = PerkBot::kFramesBeforeChoice + PerkBot::kFramesBeforeConfirm + 2;

// Plays `phases` perk phases with the bot and returns the card index it took in each.
std::vector<int> PlayPhases(PerkPick pick, std::uint64_t botSeed, int phases) {
    // A new scene for each call, so two calls with the same seed start alike and can be compared.
    PerkPanelScene scene;
    scene.world.CreateObject("PerkBot").AddComponent<PerkBot>(pick, botSeed);
    std::vector<int> taken;
    for (int wave = 1; wave <= phases; ++wave) {
        scene.run.WaveNumber = wave;
        scene.OpenPerks();
        scene.Frames(PerkBot::kFramesBeforeChoice);
        // The rarity of the taken card is not known here, so the four counters are added up; the
        // sum must rise by exactly one.
        int confirmedBefore = scene.run.stats.CommonPerks + scene.run.stats.RarePerks +
                              scene.run.stats.EpicPerks + scene.run.stats.LegendaryPerks;
        scene.Frames(kPhaseFrames - PerkBot::kFramesBeforeChoice);
        EXPECT_FALSE(scene.panel->activeSelf()) << "wave " << wave;
        EXPECT_FALSE(scene.run.paused);
        EXPECT_EQ(scene.run.stats.CommonPerks + scene.run.stats.RarePerks +
                      scene.run.stats.EpicPerks + scene.run.stats.LegendaryPerks,
                  confirmedBefore + 1);
        // Which card was taken: the one the chosen card's selector sits on.
        for (std::size_t i = 0; i < scene.perks->PerkCards.size(); ++i) {
            // If the selector sits on no card, nothing is added and the shorter result fails the
            // callers' comparisons.
            if (scene.perks->Selector->parent() == &scene.perks->PerkCards[i]->gameObject()) {
                taken.push_back(static_cast<int>(i));
            }
        }
    }
    return taken;
}

TEST(PerkBot, FirstTakesTheFirstCardOfEveryHand) {
    EXPECT_EQ(PlayPhases(PerkPick::First, 1, 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST(PerkBot, RandomTakesVaryingCardsTheSameWayForTheSameSeed) {
    std::vector<int> first = PlayPhases(PerkPick::Random, 9, 12);
    ASSERT_EQ(first.size(), 12u);
    // Fewer than twelve zeros means that some hand gave a card other than the first.
    EXPECT_NE(std::count(first.begin(), first.end(), 0), 12);
    EXPECT_EQ(PlayPhases(PerkPick::Random, 9, 12), first);
}

TEST(PerkBot, LeavesAHiddenPanelAlone) {
    PerkPanelScene scene;
    scene.world.CreateObject("PerkBot").AddComponent<PerkBot>(PerkPick::First, 1);
    scene.Frames(kPhaseFrames);
    // The panel was never opened, so the selector must still hang from the panel and not from a
    // card.
    EXPECT_EQ(scene.perks->Selector->parent(), scene.panel);
    EXPECT_EQ(scene.run.stats.CommonPerks, 0);
}

}  // namespace
}  // namespace fg::app
