/*
 * Stores two high scores in an in-memory preference store and checks that the report's JSON lists
 * five places in stored order, those without an entry as score 0 with an empty hero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Scripts/GameManager.h"
#include "app/RunReport.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {
namespace {

TEST(RunReport, ListsTheLocalTopFiveAsStored) {
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    world.services().prefs = &prefs;
    // A place is a pair of keys with the same index; places 2 to 4 are left unset on purpose.
    prefs.SetInt("FG_HiScore0", 4987);
    prefs.SetString("FG_HiScoreCharacter0", "ib_cat");
    prefs.SetInt("FG_HiScore1", 1241);
    prefs.SetString("FG_HiScoreCharacter1", "ib");
    GameObject& runObject = world.CreateObject("GameManager");
    runObject.SetActive(false);
    auto& run = runObject.AddComponent<GameManager>();

    auto report = nlohmann::json::parse(app::RunReport(run, 10));
    EXPECT_EQ(report["localScores"], nlohmann::json::parse(R"([
        {"score": 4987, "hero": "ib_cat"}, {"score": 1241, "hero": "ib"},
        {"score": 0, "hero": ""}, {"score": 0, "hero": ""}, {"score": 0, "hero": ""}])"));
}

}  // namespace
}  // namespace fg
