/*
 * Checks the hero selection screen by building a small menu scene in code and driving it through
 * the public calls of the screen and the menu. An in-memory preference store holds the player's
 * profile; Open loads the scene through Build and runs one frame, so whatever the start has to see
 * must be stored before it. The cases then select heroes, change the level look, confirm or reopen
 * the panel, and compare buttons, preview, quest text and stored values. ExpectSelected and
 * ExpectNormalLook gather the checks for the two looks of a hero button.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Scripts/UI/Menu/CharacterSelection/ButtonCharacter.h"
#include "Scripts/UI/Menu/CharacterSelection/CharacterButton.h"
#include "Scripts/UI/Menu/CharacterSelection/CharacterUIManager.h"
#include "Scripts/UI/Menu/CharacterSelection/Quest.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {
namespace {

// FG_SOURCE_DIR must be supplied by the build as text. Wrapping it in std::string makes + append,
// since two character arrays cannot be added.
const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";
// The order is shared with the field list in Build: code i names the object stored in field i.
// Entry 0 is the one hero built without a visible lock.
const char* const kCodes[] = {"ib",      "ib_cat",    "ib_rabbit",  "ib_frog",  "ib_ninja",
                              "ib_trop", "ib_spider", "ib_cyclops", "ib_mecha", "ib_ghost"};
// Build gives this tint to the portraits of heroes 1 to 9, so a case can tell a portrait that was
// reset to white from one left alone.
constexpr Color kLockedTint{0.2f, 0.25f, 0.3f, 1};

// The hero screen inside a menu with a main panel that carries the chosen-hero button, loaded
// as a scene once the profile of the case is stored.
class HeroScreen : public ::testing::Test {
  protected:
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    // Null until Open has run Build. The objects are created in the world, and the fixture never
    // deletes them.
    MainMenu* menu = nullptr;
    CharacterUIManager* screen = nullptr;
    GameObject* grid = nullptr;
    std::map<std::string, GameObject*> buttons;
    RichLabel* questText = nullptr;
    UiImage* chosenHero = nullptr;
    std::vector<std::string> events;

    // The services go in before any scene is loaded, so the components find them from their first
    // frame on.
    HeroScreen() {
        world.services().prefs = &prefs;
        world.services().skeletons = &skeletons;
    }

    // Called by each case rather than from SetUp, which leaves room to store preferences before
    // the scene is built and started.
    void Open() {
        world.RegisterScene("MainMenu", [this](World& w) { Build(w); });
        world.LoadScene("MainMenu");
        world.Step(1.0f / 60);
    }

    void Build(World& w) {
        GameObject& root = w.CreateObject("Menu");
        menu = &root.AddComponent<MainMenu>();
        menu->MainUI = &w.CreateObject("MainUI", &root);
        GameObject& heroButton = w.CreateObject("HeroButton", menu->MainUI);
        chosenHero = &heroButton.AddComponent<UiImage>();
        // A value that no portrait field holds, so a case can tell an untouched picture from one
        // that was set.
        chosenHero->picture = "scene's own";
        auto& picture = heroButton.AddComponent<ButtonCharacter>();
        picture.Icebud = "portrait ib";
        picture.IcebudCat = "portrait ib_cat";
        picture.IcebudFrog = "portrait ib_frog";

        menu->CharacterUI = &w.CreateObject("CharacterUI", &root);
        GameObject& ui = *menu->CharacterUI;
        screen = &ui.AddComponent<CharacterUIManager>();
        screen->UIManager = menu;
        screen->BackgroundBlue = "blue";
        screen->BackgroundYellow = "yellow";
        screen->CharacterLevelStars = {"star1", "star2", "star3"};
        screen->IcebudLives = "lives";
        // The profile and the panel state are read at the moment of the call, so the recorded line
        // also proves the order of steps: "stored ib_frog on hero screen 1" means the hero was
        // already saved and the screen still open. The parameter must exist and hold a string,
        // otherwise at or std::get throws.
        screen->recordEvent = [this](std::string_view event, analytics::Parameters params) {
            events.push_back(std::string(event) + " " +
                             std::get<std::string>(params.at("selectedHero")) + " stored " +
                             prefs.GetString("FG_Character", "none") + " on hero screen " +
                             std::to_string(menu->CharacterUI->activeSelf()));
        };
        GameObject& quest = w.CreateObject("Quest", &ui);
        screen->_Quest = &quest.AddComponent<Quest>();
        questText = &w.CreateObject("Text", &quest).AddComponent<RichLabel>();
        // Also a marker: the first launch case expects it to survive, because the base hero has no
        // quest to write.
        questText->text = "scene's text";
        screen->_Quest->text = questText;
        screen->ButtonCharacterSelect = &w.CreateObject("Confirm", &ui).AddComponent<Button>();
        screen->UnlockBanner = &w.CreateObject("UnlockBanner", &ui);
        screen->CharacterLevelStar = &w.CreateObject("Star", &ui).AddComponent<UiImage>();
        screen->LeftLives = &w.CreateObject("LeftLives", &ui).AddComponent<UiImage>();
        screen->RightLives = &w.CreateObject("RightLives", &ui).AddComponent<UiImage>();
        screen->HeroAnimation =
            &w.CreateObject("Preview", &ui)
                 .AddComponent<SkeletonGraphic>(skeletons, "skeletons/hero.json");

        grid = &w.CreateObject("Heroes", &ui);
        // Pointers to members let one loop fill ten separate fields. Entries must stay in the
        // order of kCodes, or a code would end up on another hero's button.
        GameObject* CharacterUIManager::*fields[] = {
            &CharacterUIManager::IcebudBase,   &CharacterUIManager::IcebudCat,
            &CharacterUIManager::IcebudRabbit, &CharacterUIManager::IcebudFrog,
            &CharacterUIManager::IcebudNinja,  &CharacterUIManager::IcebudTropical,
            &CharacterUIManager::IcebudSpider, &CharacterUIManager::IcebudCyclops,
            &CharacterUIManager::IcebudMecha,  &CharacterUIManager::IcebudGhost,
        };
        for (int i = 0; i < 10; ++i) {
            GameObject& b = w.CreateObject(kCodes[i], grid);
            // Every button starts in the normal look, with no glow and the same picture as
            // BackgroundBlue.
            w.CreateObject("Glow", &b).SetActive(false);
            w.CreateObject("Button", &b).AddComponent<UiImage>().picture = "blue";
            auto& lock = b.AddComponent<CharacterButton>();
            lock.CharacterCode = kCodes[i];
            lock.Portrait = &w.CreateObject("Portrait", &b).AddComponent<UiImage>();
            lock.Lock = &w.CreateObject("Lock", &b);
            // The scene itself starts heroes 1 to 9 with a tinted portrait and a visible lock,
            // whatever the profile says. A lock that is gone later was therefore removed by the
            // code under test.
            if (i > 0) {
                lock.Portrait->color = kLockedTint;
            } else {
                lock.Lock->SetActive(false);
            }
            screen->*fields[i] = &b;
            buttons[kCodes[i]] = &b;
        }
    }

    // Reads the child's own flag, so the answer does not depend on whether the hero panel itself
    // is open.
    bool Shown(const char* name) const { return menu->CharacterUI->FindChild(name)->activeSelf(); }
    // The lookup uses at because the method is const; an unknown code throws instead of adding an
    // empty entry.
    std::string Background(const std::string& code) const {
        return buttons.at(code)->FindChild("Button")->GetComponent<UiImage>()->picture;
    }
    bool Glows(const std::string& code) const {
        return buttons.at(code)->FindChild("Glow")->activeSelf();
    }
    std::string Animation() const {
        return std::string(screen->HeroAnimation->state().currentAnimationName());
    }

    // The hero shown selected: in front, enlarged, and glowing in yellow when it is unlocked.
    void ExpectSelected(const std::string& code, bool unlocked) {
        // Ten buttons share the grid, so index 9 is the last sibling. Size, position and preview
        // skin are the same for locked and unlocked heroes; the flag decides the glow, the
        // background, and whether Confirm or the banner with the quest is shown.
        GameObject* b = buttons.at(code);
        EXPECT_EQ(screen->selectedCharacter(), b) << code;
        EXPECT_EQ(b->siblingIndex(), 9) << code;
        EXPECT_EQ(b->localScale(), (Vec3{1.25f, 1.25f, 1})) << code;
        EXPECT_EQ(Glows(code), unlocked) << code;
        EXPECT_EQ(Background(code), unlocked ? "yellow" : "blue") << code;
        EXPECT_EQ(Shown("Confirm"), unlocked) << code;
        EXPECT_EQ(Shown("UnlockBanner"), !unlocked) << code;
        EXPECT_EQ(Shown("Quest"), !unlocked) << code;
        EXPECT_EQ(screen->HeroAnimation->skeleton().skinName(), code);
    }

    // Index 0 can belong to one button at a time, so this fits only the hero that was deselected
    // last.
    void ExpectNormalLook(const std::string& code) {
        GameObject* b = buttons.at(code);
        EXPECT_EQ(b->siblingIndex(), 0) << code;
        EXPECT_EQ(b->localScale(), (Vec3{1, 1, 1})) << code;
        EXPECT_FALSE(Glows(code)) << code;
        EXPECT_EQ(Background(code), "blue") << code;
    }
};

// With an empty profile the screen falls back to "ib" at level 1, and the button on the main panel
// gets that hero's portrait too.
TEST_F(HeroScreen, FirstLaunchSelectsTheBaseHeroReadyToConfirm) {
    Open();
    EXPECT_EQ(screen->selectedCharacterCode(), "ib");
    ExpectSelected("ib", true);
    EXPECT_EQ(screen->characterLevel(), 1);
    EXPECT_EQ(Animation(), "idle1");
    EXPECT_EQ(screen->CharacterLevelStar->picture, "star1");
    EXPECT_EQ(screen->LeftLives->picture, "lives");
    EXPECT_EQ(screen->RightLives->picture, "lives");
    EXPECT_EQ(chosenHero->picture, "portrait ib");
    EXPECT_EQ(questText->text, "scene's text");
}

TEST_F(HeroScreen, ALockedHeroShowsItsQuestWithTheStoredCounterUnclamped) {
    struct Case {
        const char* hero;
        const char* counter;  // null: the quest counts nothing
        int stored;
        const char* quest;
    };
    // Lists the nine locked heroes, with ib_ghost last because the end of the case checks it as
    // the hero just left. Counters appear as stored, even past the goal: 12345 kills against 10000
    // read "(12345/10000)".
    const Case cases[] = {
        {"ib_cat", nullptr, 0, "Play a game."},
        {"ib_rabbit", nullptr, 0, "Visit our Discord and Twitter."},
        {"ib_frog", "FG_StatsMaxWave", 12, "Survive to wave 20. (12/20)"},
        {"ib_ninja", "FG_StatsTotalEpicPerks", 7, "Summon 100 Epic Perks. (7/100)"},
        {"ib_trop", "FG_StatsTotalLegendaryPerks", 0, "Summon 100 Legendary Perks. (0/100)"},
        {"ib_spider", nullptr, 0, "Level your hero up 25 times."},
        {"ib_cyclops", "FG_StatsTotalKills", 12345, "Defeat 10000 enemies. (12345/10000)"},
        {"ib_mecha", nullptr, 0, "Reach wave 15 with a 90%+ accuracy."},
        {"ib_ghost", nullptr, 0, "Survive to wave 20 without leveling your Hero."},
    };
    for (const Case& c : cases) {
        if (c.counter != nullptr) {
            prefs.SetInt(c.counter, c.stored);
        }
    }
    Open();
    // Each pass starts with the previous hero still selected, so the selection has to move on from
    // a locked hero as well as from the base one.
    for (const Case& c : cases) {
        screen->SelectCharacter(c.hero);
        ExpectSelected(c.hero, false);
        EXPECT_EQ(questText->text, c.quest);
    }
    // Back to an unlocked hero: the locked one looks normal again and the quest goes.
    screen->SelectCharacter("ib");
    ExpectNormalLook("ib_ghost");
    ExpectSelected("ib", true);
}

TEST_F(HeroScreen, ACodeOutsideTheTenKeepsTheSelectionButDressesThePreview) {
    Open();
    screen->SelectCharacter("ib_frog");
    // "default" is a skin of the preview but not a hero.
    screen->SelectCharacter("default");
    // The code and the selected button part here: the code becomes "default", while the button
    // stays on ib_frog along with its size and quest text. The text ends in (0/20) because no wave
    // was stored.
    EXPECT_EQ(screen->selectedCharacterCode(), "default");
    EXPECT_EQ(screen->selectedCharacter(), buttons["ib_frog"]);
    EXPECT_EQ(buttons["ib_frog"]->localScale(), (Vec3{1.25f, 1.25f, 1}));
    EXPECT_EQ(screen->HeroAnimation->skeleton().skinName(), "default");
    EXPECT_FALSE(Shown("Confirm"));
    EXPECT_EQ(questText->text, "Survive to wave 20. (0/20)");
}

TEST_F(HeroScreen, LevelLooksCycleBothWaysAndStartAgainOnAnotherHero) {
    Open();
    struct Step {
        bool up;
        int level;
    };
    // From level 1, three steps up give 2, 3 and 1, and four steps down give 3, 2, 1 and 3. Ending
    // on 3 matters: the checks below could not tell a kept look from a reset one at level 1.
    const Step steps[] = {
        {true, 2}, {true, 3}, {true, 1}, {false, 3}, {false, 2}, {false, 1}, {false, 3},
    };
    for (const Step& s : steps) {
        s.up ? screen->ClickLevelUp() : screen->ClickLevelDown();
        EXPECT_EQ(screen->characterLevel(), s.level);
        EXPECT_EQ(Animation(), "idle" + std::to_string(s.level));
        EXPECT_EQ(screen->CharacterLevelStar->picture, "star" + std::to_string(s.level));
    }
    screen->SelectCharacter("ib");  // the same hero again keeps the look
    EXPECT_EQ(screen->characterLevel(), 3);
    EXPECT_EQ(Animation(), "idle3");
    screen->SelectCharacter("ib_cat");
    EXPECT_EQ(screen->characterLevel(), 1);
    EXPECT_EQ(Animation(), "idle1");
    EXPECT_EQ(screen->CharacterLevelStar->picture, "star1");
}

TEST_F(HeroScreen, AHeroUnlockedSinceTheLastVisitLosesItsLockOnTheNextVisit) {
    Open();
    auto* cat = buttons["ib_cat"]->GetComponent<CharacterButton>();
    EXPECT_TRUE(cat->Lock->activeSelf());
    EXPECT_EQ(cat->Portrait->color, kLockedTint);

    // Written while the scene is already running, so OpenCharacter has to read the unlock again.
    // The key is "FG_Unlock_" followed by the hero's code.
    prefs.SetInt("FG_Unlock_ib_cat", 1);
    menu->OpenCharacter();
    EXPECT_FALSE(cat->Lock->activeSelf());
    EXPECT_EQ(cat->Portrait->color, Color::White());
    // Only the hero whose key was set is released; the others keep their locks.
    EXPECT_TRUE(buttons["ib_frog"]->FindChild("Lock")->activeSelf());
    screen->SelectCharacter("ib_cat");
    ExpectSelected("ib_cat", true);
}

TEST_F(HeroScreen, AnUnconfirmedPickStaysSelectedBetweenVisits) {
    Open();
    menu->OpenCharacter();
    screen->SelectCharacter("ib_frog");
    menu->OpenMain();
    menu->OpenCharacter();
    EXPECT_EQ(screen->selectedCharacterCode(), "ib_frog");
    // The pick lives in the screen alone. The "none" here is the default passed to GetString, so
    // nothing was written to the profile.
    EXPECT_EQ(prefs.GetString("FG_Character", "none"), "none");
}

TEST_F(HeroScreen, ConfirmStoresTheHeroRecordsItThenReturnsToTheMainPanel) {
    // Unlocked before the scene is built, so the hero is one that can be confirmed.
    prefs.SetInt("FG_Unlock_ib_frog", 1);
    Open();
    menu->OpenCharacter();
    screen->SelectCharacter("ib_frog");
    screen->ConfirmSelection();
    // ASSERT ends the case here on a wrong count, so the next line never indexes an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "selectedHero ib_frog stored ib_frog on hero screen 1");
    EXPECT_TRUE(menu->MainUI->activeSelf());
    EXPECT_FALSE(menu->CharacterUI->activeSelf());
    EXPECT_EQ(chosenHero->picture, "portrait ib_frog");
}

TEST_F(HeroScreen, TheChosenHeroButtonKeepsItsPictureForACodeOutsideTheTen) {
    // A stored code without a button, set before Open so that the menu starts with it.
    prefs.SetString("FG_Character", "ib_yeti");
    Open();
    EXPECT_EQ(chosenHero->picture, "scene's own");
}

}  // namespace
}  // namespace fg
