/*
 * Walks through one visit to the legacy high score table: a malformed score, one that is too low,
 * then one that earns a name entry and a row. The fixture starts on an empty in-memory profile, so
 * the first rows seen are the scene's own. Paths are relative to LeaderboardOld under the Canvas,
 * and buttons are tapped at their centres on a 1024 by 768 screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "scenes/LegacyHighscoresScene.h"
#include "tests/support/Tap.h"

namespace fg {
namespace {

// The scene on a fresh profile, driven through its own buttons and fields.
class LegacyHighscoresScene : public ::testing::Test {
  protected:
    LegacyHighscoresScene() {
        world.services().prefs = &prefs;
        world.SetScreenSize({1024, 768});
        world.RegisterScene("LegacyHighscores", BuildLegacyHighscoresScene);
        world.LoadScene("LegacyHighscores");
        world.Step(1.0f / 60);
    }

    GameObject& Find(const std::string& path) {
        GameObject* o = world.FindByName("Canvas")->FindChild("LeaderboardOld/" + path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string Text(const std::string& path) { return Find(path).GetComponent<Label>()->text; }
    void Type(const std::string& path, const std::string& text) {
        Find(path).GetComponent<InputField>()->SetText(text);
    }
    void Tap(const std::string& path) {
        Rect r = Find(path).GetComponent<Button>()->ScreenRect();
        test::TapCentre(world, r);
    }

    // Kept in memory, so no test sees scores saved by another, and declared before the world that
    // points to it.
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    World world;
};

TEST_F(LegacyHighscoresScene, APlayerTriesScoresNamesOneAndSeesTheTable) {
    EXPECT_EQ(Text("Table/Row1/Player"), "Nimbo");
    EXPECT_EQ(Text("Table/Row1/Score"), "10.0M");

    // Begins with digits on purpose: the input has to be refused as a whole, not read as 12.
    Type("Try/Score", "12x");
    Tap("Try/TryScore");
    EXPECT_EQ(Text("Try/Message"), "Type a whole number.");
    Type("Try/Score", "5000");
    Tap("Try/TryScore");
    EXPECT_EQ(Text("Try/Message"), "Not a high score.");
    EXPECT_FALSE(Find("NewHighscore").activeSelf());

    // Hidden here so that the check after saving proves the table was brought back and not merely
    // left open.
    Tap("Try/ToggleTable");
    EXPECT_FALSE(Find("Table").activeSelf());
    Type("Try/Score", "600000");
    Tap("Try/TryScore");
    // An ASSERT, because naming and saving make no sense if the entry card did not open.
    ASSERT_TRUE(Find("NewHighscore").activeSelf());
    Type("NewHighscore/Card/Name", "Ada");
    Tap("NewHighscore/Card/Save");

    EXPECT_FALSE(Find("NewHighscore").activeSelf());
    EXPECT_TRUE(Find("Table").activeSelf());
    EXPECT_EQ(Text("Table/Row4/Player"), "Ada");
    // Large scores are shortened, 600000 to 600K, while the 5000 in the next row is written in
    // full.
    EXPECT_EQ(Text("Table/Row4/Score"), "600K");
    EXPECT_EQ(Text("Table/Row5/Score"), "5000");
    // The refusal from the earlier try must not linger after a score has been saved.
    EXPECT_EQ(Text("Try/Message"), "");
}

}  // namespace
}  // namespace fg
