/*
 * Tests the main menu's panels, back key, volume slider, play button and social buttons, and the
 * press feedback of two button components. The fixture registers the menu as a scene and loads it,
 * then steps one frame so that the menu has started before a test begins. Analytics events, opened
 * links and the loading of the run scene are appended to one shared log, which lets a test check
 * their order as well as their content. The two button tests at the end build a small world of
 * their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/AudioController.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "Scripts/UI/Menu/MenuButton.h"
#include "Scripts/UI/Settings/SettingsButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"

namespace fg {
namespace {

// Flattens an event into its name followed by " key=value" for each parameter, in the container's
// order. Only text values are supported: std::get throws when a value holds another type, which
// fails the test.
std::string Describe(std::string_view event, const analytics::Parameters& params) {
    std::string text(event);
    for (const auto& [key, value] : params) {
        text += " " + key + "=" + std::get<std::string>(value);
    }
    return text;
}

// The menu with its five panels, loaded as a scene so that it starts as it does in the game;
// its outward calls and the run scene's loading go to one log.
class MainMenuTest : public ::testing::Test {
  protected:
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    MainMenu* menu = nullptr;
    Slider* music = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        // Set before the scene is loaded, so that the components built by it start with this
        // test's store.
        world.services().prefs = &prefs;
        world.RegisterScene("MainMenu", [this](World& w) { Build(w); });
        // Stands for the real run scene: it builds nothing and only records the moment it is
        // loaded.
        world.RegisterScene("GamePlayScene", [this](World&) { log.push_back("run loaded"); });
        world.LoadScene("MainMenu");
        world.Step(1.0f / 60);
    }

    void Build(World& w) {
        GameObject& audio = w.CreateObject("AudioController");
        audio.SetTag("AudioController");
        audio.AddComponent<AudioSource>("theme", 1.0f, true);
        audio.AddComponent<AudioController>();
        GameObject& root = w.CreateObject("Menu");
        menu = &root.AddComponent<MainMenu>();
        // None of the five panels is hidden here, so the tests rely on the menu itself to bring
        // them down to one.
        menu->MainUI = &w.CreateObject("MainUI", &root);
        menu->SettingsUI = &w.CreateObject("SettingsUI", &root);
        menu->HelpUI = &w.CreateObject("HelpUI", &root);
        menu->LeaderboardUI = &w.CreateObject("LeaderboardUI", &root);
        menu->CharacterUI = &w.CreateObject("CharacterUI", &root);
        music = &w.CreateObject("Music", menu->SettingsUI).AddComponent<Slider>();
        menu->MusicSlider = music;
        menu->SFXSlider = &w.CreateObject("SFX", menu->SettingsUI).AddComponent<Slider>();
        // Each entry includes the stored Discord value as it was at the moment of the call. The
        // log thus shows whether the key was written before or after the event and the link.
        menu->recordEvent = [this](std::string_view event, analytics::Parameters params) {
            log.push_back(Describe(event, params) + " (opened discord " +
                          std::to_string(prefs.GetInt("FG_OpenedDiscord", 0)) + ")");
        };
        menu->openLink = [this](const std::string& url) {
            log.push_back("link " + url + " (opened discord " +
                          std::to_string(prefs.GetInt("FG_OpenedDiscord", 0)) + ")");
        };
    }

    std::vector<GameObject*> Panels() const {
        return {menu->MainUI, menu->SettingsUI, menu->HelpUI, menu->LeaderboardUI,
                menu->CharacterUI};
    }

    // The one panel shown, or null when it is not exactly one.
    GameObject* Shown() const {
        // Returns null both for no panel and for several, so comparing the result with the
        // expected panel fails in either case.
        GameObject* shown = nullptr;
        for (GameObject* p : Panels()) {
            if (p->activeSelf()) {
                if (shown != nullptr) {
                    return nullptr;
                }
                shown = p;
            }
        }
        return shown;
    }

    // Plays one press of the back key: the flag is set, then a frame runs in which the menu can
    // react to it.
    void Back() {
        world.input().escapeDown = true;
        world.Step(1.0f / 60);
    }
};

TEST_F(MainMenuTest, StartsOnTheMainPanelWithTheSlidersShowingTheStoredVolumes) {
    EXPECT_EQ(Shown(), menu->MainUI);
    EXPECT_EQ(music->value(), 1.0f);
    // The store is checked without a frame in between, so moving the slider must save the volume
    // at once.
    music->SetValue(0.25f);
    EXPECT_EQ(prefs.GetFloat("FG_MusicVolume", 1), 0.25f);
}

TEST_F(MainMenuTest, EachOperationShowsExactlyItsPanel) {
    // A pointer to member names the panel, because the panel objects differ from fixture to
    // fixture; it is resolved on the current menu when the case is checked.
    struct Case {
        std::function<void(MainMenu&)> open;
        GameObject* MainMenu::*panel;
    };
    const Case cases[] = {
        {[](MainMenu& m) { m.OpenSettings(); }, &MainMenu::SettingsUI},
        {[](MainMenu& m) { m.OpenHelp(); }, &MainMenu::HelpUI},
        {[](MainMenu& m) { m.OpenLeaderboard(); }, &MainMenu::LeaderboardUI},
        {[](MainMenu& m) { m.OpenCharacter(); }, &MainMenu::CharacterUI},
        {[](MainMenu& m) { m.OpenMain(); }, &MainMenu::MainUI},
    };
    // The main panel comes last so that another one is open before it. It is already shown at the
    // start, where opening it would prove little.
    for (const Case& c : cases) {
        c.open(*menu);
        EXPECT_EQ(Shown(), menu->*c.panel) << (menu->*c.panel)->name();
    }
}

TEST_F(MainMenuTest, BackReturnsToMainFromSettingsAndHelpAndOpensSettingsElsewhere) {
    struct Case {
        std::function<void(MainMenu&)> open;
        GameObject* MainMenu::*after;
    };
    const Case cases[] = {
        {[](MainMenu& m) { m.OpenMain(); }, &MainMenu::SettingsUI},
        {[](MainMenu& m) { m.OpenSettings(); }, &MainMenu::MainUI},
        {[](MainMenu& m) { m.OpenHelp(); }, &MainMenu::MainUI},
        {[](MainMenu& m) { m.OpenLeaderboard(); }, &MainMenu::SettingsUI},
        {[](MainMenu& m) { m.OpenCharacter(); }, &MainMenu::SettingsUI},
    };
    for (const Case& c : cases) {
        c.open(*menu);
        GameObject* before = Shown();
        Back();
        EXPECT_EQ(Shown(), menu->*c.after) << "back on " << before->name();
    }
    menu->OpenMain();
    // The first press goes from main to settings and the second from settings back to main.
    Back();
    Back();
    EXPECT_EQ(Shown(), menu->MainUI);
}

TEST_F(MainMenuTest, PlayRecordsTheRunStartWithTheStoredHeroBeforeTheRunLoads) {
    prefs.SetString("FG_Character", "ib_frog");
    menu->PlayGame();
    // The scene change is given frames to take effect; the test does not expect it to happen
    // inside PlayGame.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    // An assertion rather than an expectation, because the lines below index the log and must not
    // run past its end.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0],
              "runStarted buttonLocation=Main Menu selectedHero=ib_frog (opened discord 0)");
    EXPECT_EQ(log[1], "run loaded");
    EXPECT_EQ(world.activeSceneName(), "GamePlayScene");
}

TEST_F(MainMenuTest, SocialButtonsRecordThenStoreTheQuestKeyThenOpenTheLink) {
    // No settings: the links are the defaults.
    menu->OpenDiscord();
    menu->OpenTwitter();
    ASSERT_EQ(log.size(), 4u);
    // The value is still 0 when the click is recorded and 1 when the link opens, which fixes the
    // order: record, store, open. The Twitter entries show 1 only because the Discord key stays
    // set; Twitter's own key is checked at the end.
    EXPECT_EQ(log[0],
              "clickedSocialButton buttonLocation=Main Menu socialSite=Discord "
              "(opened discord 0)");
    EXPECT_EQ(log[1], "link https://discord.gg/floeguard (opened discord 1)");
    EXPECT_EQ(log[2],
              "clickedSocialButton buttonLocation=Main Menu socialSite=Twitter "
              "(opened discord 1)");
    EXPECT_EQ(log[3], "link https://x.com/floeguardgame (opened discord 1)");
    EXPECT_EQ(prefs.GetInt("FG_OpenedTwitter", 0), 1);
}

TEST(MenuButton, GrowsWhileHeldOnlyWhenInteractable) {
    World world;
    GameObject& o = world.CreateObject("Play");
    o.SetLocalScale({0.8f, 0.8f, 0.8f});
    Button& button = o.AddComponent<Button>();
    MenuButton& grow = o.AddComponent<MenuButton>();
    world.Step(1.0f / 60);

    // Pressing enlarges the object by a tenth: 0.8 * 1.1 = 0.88.
    grow.OnPressDownGrow();
    EXPECT_FLOAT_EQ(o.localScale().x, 0.88f);
    EXPECT_FLOAT_EQ(o.localScale().z, 0.88f);
    grow.OnPressUpGrow();
    EXPECT_FLOAT_EQ(o.localScale().y, 0.8f);

    button.SetInteractable(false);
    grow.OnPressDownGrow();
    EXPECT_FLOAT_EQ(o.localScale().x, 0.8f);
    // A scale that neither a press nor a release would set. It shows that a release on a disabled
    // button leaves the scale alone instead of restoring 0.8.
    o.SetLocalScale({0.5f, 0.5f, 0.5f});
    grow.OnPressUpGrow();
    EXPECT_FLOAT_EQ(o.localScale().x, 0.5f);
}

TEST(SettingsButton, CaptionIsWhiteWhileHeldAndDarkBlueAfter) {
    World world;
    GameObject& o = world.CreateObject("Help");
    SettingsButton& feel = o.AddComponent<SettingsButton>();
    RichLabel& caption = world.CreateObject("Caption", &o).AddComponent<RichLabel>();
    caption.color = Color::Rgb(0x123456);
    feel.Text = &caption;
    feel.OnPressDown();
    EXPECT_EQ(caption.color, Color::Rgb(0xffffff));
    feel.OnPressUp();
    // Release sets a fixed colour, 13, 48, 84, and does not restore the caption's first one,
    // 0x123456, which is 18, 52, 86. The tolerance absorbs the rounding of channels kept as
    // fractions of 255.
    EXPECT_NEAR(caption.color.r * 255, 13, 1e-3);
    EXPECT_NEAR(caption.color.g * 255, 48, 1e-3);
    EXPECT_NEAR(caption.color.b * 255, 84, 1e-3);
    EXPECT_EQ(caption.color.a, 1.0f);
}

}  // namespace
}  // namespace fg
