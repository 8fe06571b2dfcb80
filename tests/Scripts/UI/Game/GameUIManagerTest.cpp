/*
 * Drives the in-game screen manager and checks the panels it shows, the time scale it sets and the
 * calls it makes to the outside. The first fixture wires a manager to hand-made widgets and
 * replaces its callbacks with recorders, so a test calls an operation and then reads the panels,
 * the logs and the store. The second fixture registers two scenes and checks that Replay and Quit
 * leave a frozen run for a scene that is moving again. The last test leaves the event callback as
 * it is, so its events reach the analytics service. The world's time scale is the state that ties
 * most operations together: settings set it to 0, and resuming sets it back to 1.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/Game/Wave.h"
#include "platform/core/World.h"
#include "platform/os/SettingsFile.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiImage.h"
#include "tests/backend/FakeAnalyticsService.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// The arguments of one recordEvent call, kept for comparison after the button was pressed.
struct Recorded {
    std::string event;
    std::map<std::string, std::string> params;
};

// The manager with every panel, label and slider it drives, and its outward calls logged.
class GameUIManagerTest : public ::testing::Test {
  protected:
    // Must come first, because the member initialisers below create their objects in it.
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    GameObject& root = world.CreateObject("GameUI");
    GameUIManager& ui = root.AddComponent<GameUIManager>();
    Label& waveCounter = world.CreateObject("WaveCounter", &root).AddComponent<Label>();
    Label& waveText = world.CreateObject("WaveBanner", &root).AddComponent<Label>();
    // Sits on the same object as the label it fades; SetUp still has to connect the two through
    // WaveText.
    Wave& wave = waveText.gameObject().AddComponent<Wave>();
    RichLabel& gameOverScore = world.CreateObject("GameOverScore", &root).AddComponent<RichLabel>();
    Slider& music = world.CreateObject("Music", &root).AddComponent<Slider>();
    Slider& sfx = world.CreateObject("SFX", &root).AddComponent<Slider>();
    GameObject& banner = world.CreateObject("NewCharacterUnlock", &root);
    // Found by its name on the banner, so renaming the object breaks the portrait tests.
    UiImage& portrait = world.CreateObject("Portrait", &banner).AddComponent<UiImage>();
    std::vector<std::string> log;
    std::vector<Recorded> events;
    std::vector<std::string> opened;

    GameObject& Panel(const char* name) { return world.CreateObject(name, &root); }

    void SetUp() override {
        world.services().prefs = &prefs;
        ui.MainUI = &Panel("MainUI");
        ui.SettingsUI = &Panel("SettingsUI");
        ui.PerksUI = &Panel("PerksUI");
        ui.GameOverUI = &Panel("GameOverUI");
        ui.HelpPanel = &Panel("HelpPanel");
        ui.TipBanner = &Panel("TipBanner");
        ui.GameOverScore = &gameOverScore;
        ui.WaveUI = &wave;
        ui.WaveCounter = &waveCounter;
        ui.MusicSlider = &music;
        ui.SFXSlider = &sfx;
        ui.NewCharacterUnlock = &banner;
        wave.WaveText = &waveText;
        // The callbacks note the time scale at the moment they run, so the log shows whether they
        // came before or after the manager changed it.
        ui.resetAcquiredPerks = [this] { log.push_back("resetAcquiredPerks x" + Scale()); };
        ui.OpenSettingsEvent.Subscribe([this] { log.push_back("OpenSettingsEvent x" + Scale()); });
        ui.OpenMainEvent.Subscribe([this] { log.push_back("OpenMainEvent x" + Scale()); });
        // Recording the event and the link here keeps the tests from sending analytics or opening
        // a page.
        ui.recordEvent = [this](const std::string& e, const std::map<std::string, std::string>& p) {
            events.push_back({e, p});
        };
        ui.openLink = [this](const std::string& url) { opened.push_back(url); };
    }

    // std::to_string prints a float with six decimals, hence "1.000000" in the expected log.
    std::string Scale() const { return std::to_string(world.time().timeScale); }

    // Which of main, settings, perks, game over and help are shown, as "MSPGH" with '.' for off.
    std::string Shown() const {
        // Each panel has a fixed place in the result, so settings alone read ".S...". activeSelf
        // is used, so a hidden parent does not change the answer.
        std::string s;
        const std::pair<char, GameObject*> panels[] = {{'M', ui.MainUI},
                                                       {'S', ui.SettingsUI},
                                                       {'P', ui.PerksUI},
                                                       {'G', ui.GameOverUI},
                                                       {'H', ui.HelpPanel}};
        for (auto [letter, panel] : panels) {
            s += panel->activeSelf() ? letter : '.';
        }
        return s;
    }
    void ShowAll(bool shown) {
        for (GameObject* p : {ui.MainUI, ui.SettingsUI, ui.PerksUI, ui.GameOverUI, ui.HelpPanel}) {
            p->SetActive(shown);
        }
    }
};

// One operation with the panels it must leave behind, written in the form Shown() returns.
struct PanelCase {
    const char* operation;
    std::function<void(GameUIManager&)> run;
    const char* fromAllShown;
    const char* fromAllHidden;
    float timeScale;  // 0.5 stands for "left as it was"
};

// Starting once from all shown and once from all hidden separates the three possible effects. A
// letter present both times was switched on, one missing both times was switched off, and one that
// differs was left alone. OpenMain gives "M...H" and "M....", so it does not touch the help panel,
// while OpenSettings hides it.
TEST_F(GameUIManagerTest, EachOperationShowsItsPanelAndSetsTheTimeScale) {
    const PanelCase cases[] = {
        {"OpenMain", [](GameUIManager& m) { m.OpenMain(); }, "M...H", "M....", 1},
        {"OpenSettings", [](GameUIManager& m) { m.OpenSettings(); }, ".S...", ".S...", 0},
        {"OpenPerks", [](GameUIManager& m) { m.OpenPerks(); }, "..P.H", "..P..", 1},
        {"OpenGameOver", [](GameUIManager& m) { m.OpenGameOver(7); }, "...GH", "...G.", 0.5f},
    };
    for (const PanelCase& c : cases) {
        for (bool allShown : {true, false}) {
            ShowAll(allShown);
            // Neither 0 nor 1, so an operation that leaves the time scale alone can be told from
            // one that sets it.
            world.time().timeScale = 0.5f;
            c.run(ui);
            EXPECT_EQ(Shown(), allShown ? c.fromAllShown : c.fromAllHidden)
                << c.operation << (allShown ? " from all shown" : " from all hidden");
            EXPECT_EQ(world.time().timeScale, c.timeScale) << c.operation;
        }
    }
}

// The first two entries both come from OpenSettings: it resets the acquired perks while time still
// runs at 1, then stops time and raises its event at 0. OpenPerks and OpenGameOver add nothing to
// this log.
TEST_F(GameUIManagerTest, PanelsRaiseTheirEventsAfterSettingTheTimeScale) {
    ui.OpenSettings();
    ui.OpenPerks();
    ui.OpenMain();
    ui.OpenGameOver(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"resetAcquiredPerks x1.000000",
                                        "OpenSettingsEvent x0.000000", "OpenMainEvent x1.000000"}));
}

// A sequence of calls, one letter each, and the panels expected once Resume follows it.
struct ResumeCase {
    const char* steps;  // m = OpenMain, p = OpenPerks, s = OpenSettings, g = OpenGameOver
    const char* shownAfterResume;
};

// Resume returns to the perks panel if OpenPerks was called with no OpenMain since, and to the
// main panel otherwise. In "pms" the m ends the perk phase, so the result is "M....". In "psss"
// the repeated settings calls must not make the settings themselves the panel to return to.
TEST_F(GameUIManagerTest, ResumeReturnsToThePanelTheSettingsInterrupted) {
    const ResumeCase cases[] = {
        {"s", "M...."},     // a fresh manager resumes the heads-up display
        {"ps", "..P.."},    // settings during the perk phase
        {"pms", "M...."},   // the next wave ended the perk phase
        {"pgs", "..P.."},   // game over does not end it
        {"psss", "..P.."},  // settings opened again
    };
    for (const ResumeCase& c : cases) {
        // A new manager over the same panels, so that nothing remembers the previous case.
        GameUIManager& m = world.CreateObject(c.steps).AddComponent<GameUIManager>();
        // Only the panels are wired. The score label and the callbacks keep their defaults, so the
        // steps have to work without them.
        m.MainUI = ui.MainUI;
        m.SettingsUI = ui.SettingsUI;
        m.PerksUI = ui.PerksUI;
        m.GameOverUI = ui.GameOverUI;
        m.HelpPanel = ui.HelpPanel;
        // Walks the string up to its terminating zero; a letter without a case would be skipped
        // silently.
        for (const char* step = c.steps; *step != 0; ++step) {
            switch (*step) {
                case 'm':
                    m.OpenMain();
                    break;
                case 'p':
                    m.OpenPerks();
                    break;
                case 's':
                    m.OpenSettings();
                    break;
                case 'g':
                    m.OpenGameOver(0);
                    break;
            }
        }
        // Every sequence ends with OpenSettings, so time must be standing still just before
        // Resume.
        EXPECT_EQ(world.time().timeScale, 0.0f) << c.steps;
        m.Resume();
        EXPECT_EQ(Shown(), c.shownAfterResume) << c.steps;
        EXPECT_EQ(world.time().timeScale, 1.0f) << c.steps;
    }
}

// Running three frames shows that the sliders are handed over once and not again each frame. The
// callback is set before the first frame, as the handover happens when the manager starts.
TEST_F(GameUIManagerTest, StartHandsTheVolumeSlidersOverOnceAndTagsTheManager) {
    std::vector<std::pair<Slider*, Slider*>> bound;
    ui.bindVolumeSliders = [&](Slider* m, Slider* s) { bound.emplace_back(m, s); };
    world.RunFrames(3);
    EXPECT_EQ(bound, (std::vector<std::pair<Slider*, Slider*>>{{&music, &sfx}}));
    EXPECT_EQ(GameUIManager::Find(world), &ui);
}

// Scores appear as plain digits, without thousands separators and with a leading minus when
// negative.
TEST_F(GameUIManagerTest, GameOverShowsTheScoreInDecimal) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1234567, "1234567"}, {-20, "-20"}};
    for (const auto& [score, shown] : cases) {
        ui.OpenGameOver(score);
        EXPECT_EQ(gameOverScore.text, shown);
    }
}

TEST_F(GameUIManagerTest, NewWaveAnnouncesOnTheBannerAndTheCounter) {
    // Starts transparent, as a faded banner would be, so the alpha of 1 at the end can only come
    // from NewWave.
    waveText.color = {1, 1, 1, 0};
    ui.NewWave(7);
    EXPECT_EQ(waveCounter.text, "Wave 7");
    EXPECT_EQ(waveText.text, "Wave 7");
    EXPECT_EQ(waveText.color.a, 1.0f);
}

TEST_F(GameUIManagerTest, SettingsFreezeTheBannerFadeAndResumeContinuesIt) {
    ui.NewWave(3);
    // At 60 frames a second, 150 frames are 2.5 s.
    world.RunFrames(150);  // 2 s of delay, then half a second of fading
    float fading = waveText.color.a;
    // The fade must be caught partway. At an alpha of 1 or 0 the banner might hold still by
    // itself, and the freeze below would prove nothing.
    ASSERT_LT(fading, 1.0f);
    ASSERT_GT(fading, 0.0f);

    ui.OpenSettings();
    double clock = world.time().time;
    // Frames go on while the settings are open, but with the time scale at 0 neither the game
    // clock nor the fade may advance.
    world.RunFrames(120);
    EXPECT_EQ(waveText.color.a, fading);
    EXPECT_EQ(world.time().time, clock);

    ui.Resume();
    // One frame is enough: a fade that carries on drops below the saved alpha at once, while one
    // that began again would first sit out its delay.
    world.RunFrames(1);
    EXPECT_LT(waveText.color.a, fading);
}

// Under a hidden parent activeInHierarchy stays false. If the toggle read that instead of the
// panel's own flag, the second call would switch the panel on again rather than off.
TEST_F(GameUIManagerTest, HelpTogglesItsOwnFlagEvenInsideAHiddenPanel) {
    ui.HelpPanel->SetParent(ui.SettingsUI);
    ui.SettingsUI->SetActive(false);
    ui.HelpPanel->SetActive(false);
    ui.ToggleHelp();
    EXPECT_TRUE(ui.HelpPanel->activeSelf());
    EXPECT_FALSE(ui.HelpPanel->activeInHierarchy());
    ui.ToggleHelp();
    EXPECT_FALSE(ui.HelpPanel->activeSelf());
}

// Each hero code selects its own picture. The last two codes name no hero: the banner still
// appears, but the picture it had before stays.
TEST_F(GameUIManagerTest, UnlockedHeroShowsTheBannerWithItsPortrait) {
    ui.PortraitIBCat = "cat.svg";
    ui.PortraitIBRabbit = "rabbit.svg";
    ui.PortraitIBFrog = "frog.svg";
    ui.PortraitIBNinja = "ninja.svg";
    ui.PortraitIBTrop = "trop.svg";
    ui.PortraitIBSpider = "spider.svg";
    ui.PortraitIBCyclops = "cyclops.svg";
    ui.PortraitIBMecha = "mecha.svg";
    ui.PortraitIBGhost = "ghost.svg";
    const std::pair<const char*, const char*> cases[] = {
        {"ib_cat", "cat.svg"},         {"ib_rabbit", "rabbit.svg"},   {"ib_frog", "frog.svg"},
        {"ib_ninja", "ninja.svg"},     {"ib_trop", "trop.svg"},       {"ib_spider", "spider.svg"},
        {"ib_cyclops", "cyclops.svg"}, {"ib_mecha", "mecha.svg"},     {"ib_ghost", "ghost.svg"},
        {"ib", "previous.svg"},        {"ib_dragon", "previous.svg"},
    };
    for (auto [code, picture] : cases) {
        banner.SetActive(false);
        // Reset for each code, so a picture from the previous round cannot pass as this one's
        // result.
        portrait.picture = "previous.svg";
        ui.UnlockCharacter(code);
        EXPECT_TRUE(banner.activeSelf()) << code;
        EXPECT_EQ(portrait.picture, picture) << code;
    }
}

// A missing image costs only the picture: the manager logs which banner lacks it and shows the
// banner all the same.
TEST_F(GameUIManagerTest, BannerWithoutPortraitIsStillShownAndReported) {
    GameObject& bare = world.CreateObject("BareBanner", &root);
    // Hidden first, so that finding it active at the end proves the call showed it.
    bare.SetActive(false);
    ui.NewCharacterUnlock = &bare;
    test::LogCapture messages;
    ui.UnlockCharacter("ib_cat");
    EXPECT_EQ(
        messages.Messages(),
        std::vector<std::string>{"the hero-unlocked banner 'BareBanner' has no image 'Portrait'"});
    EXPECT_TRUE(bare.activeSelf());
}

// One social button with the event value, the stored flag and the link that pressing it must
// produce.
struct SocialCase {
    const char* site;
    std::function<void(GameUIManager&)> press;
    const char* openedKey;
    std::string defaultLink;
};

TEST_F(GameUIManagerTest, SocialButtonsRecordStoreTheQuestFlagAndOpenTheSetLink) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path config = fs::temp_directory_path() / ("fg-social-" + std::to_string(::getpid()));
    fs::create_directories(config);
    const SocialCase cases[] = {
        {"Discord", [](GameUIManager& m) { m.OpenDiscord(); }, "FG_OpenedDiscord",
         "https://discord.gg/floeguard"},
        {"Twitter", [](GameUIManager& m) { m.OpenTwitter(); }, "FG_OpenedTwitter",
         "https://x.com/floeguardgame"},
    };
    // No settings are installed during this loop, so the links opened here are the built-in
    // defaults.
    for (const SocialCase& c : cases) {
        events.clear();
        opened.clear();
        c.press(ui);
        ASSERT_EQ(events.size(), 1u) << c.site;
        EXPECT_EQ(events[0].event, "clickedSocialButton");
        EXPECT_EQ(events[0].params,
                  (std::map<std::string, std::string>{{"socialSite", c.site},
                                                      {"buttonLocation", "Game Over Screen"}}));
        // The value matters, not just the key: the hero quest accepts exactly 1.
        EXPECT_EQ(prefs.GetInt(c.openedKey, 0), 1) << c.site;
        EXPECT_EQ(opened, std::vector<std::string>{c.defaultLink}) << c.site;
    }

    // The links come from the settings the game read at start.
    std::ofstream(config / "settings.json")
        << R"({"discordInvite": "https://discord.gg/elsewhere"})";
    // The unnamed stream above closes at the end of its statement, so the file is complete before
    // it is read.
    SettingsFile settings = SettingsFile::Read(config / "settings.json");
    world.services().settings = &settings;
    opened.clear();
    ui.OpenDiscord();
    ui.OpenTwitter();
    // The file sets only the Discord link, so this also shows that a link it leaves out falls back
    // to its own default.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://discord.gg/elsewhere",
                                                "https://x.com/floeguardgame"}));
    fs::remove_all(config);
}

// The main menu and the gameplay scene in build order, the latter with a screen manager.
class SceneChangeTest : public ::testing::Test {
  protected:
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    std::vector<Recorded> events;
    // Counts how often the gameplay scene was built: 1 after SetUp, and 2 once Replay has loaded
    // it again.
    int gameplayBuilds = 0;

    void SetUp() override {
        // Set before the scene loads, so the manager built there finds the store in place.
        world.services().prefs = &prefs;
        world.RegisterScene("MainMenu", [](World& w) { w.CreateObject("Menu"); });
        world.RegisterScene("GamePlayScene", [this](World& w) {
            ++gameplayBuilds;
            GameUIManager& ui = w.CreateObject("GameUI").AddComponent<GameUIManager>();
            // Every build creates a new manager, so the recorder is attached in the builder and
            // writes to the fixture, which outlives the scenes.
            ui.recordEvent = [this](const std::string& e,
                                    const std::map<std::string, std::string>& p) {
                events.push_back({e, p});
            };
        });
        ASSERT_TRUE(world.LoadScene("GamePlayScene"));
        // Gives the loaded scene its first frames, so its manager has started by the time a test
        // looks it up.
        world.RunFrames(2);
    }

    // Game over froze the run.
    GameUIManager& FrozenManager() {
        world.time().timeScale = 0;
        GameUIManager* ui = GameUIManager::Find(world);
        // EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_NE(ui, nullptr);
        return *ui;
    }

    // The name and the time scale are read before another frame runs, so Replay and Quit must have
    // changed both by the time they return. The frames after that prove the clock really moves.
    void ExpectSceneRuns(const char* name) {
        EXPECT_EQ(world.activeSceneName(), name);
        EXPECT_EQ(world.time().timeScale, 1.0f);
        double clock = world.time().time;
        world.RunFrames(3);
        EXPECT_GT(world.time().time, clock);
    }
};

TEST_F(SceneChangeTest, ReplayAfterGameOverStartsAFreshRunAtNormalSpeed) {
    prefs.SetString("FG_Character", "ib_frog");
    // This manager belongs to the scene that Replay replaces, so the reference must not be used
    // after the call.
    GameUIManager& old = FrozenManager();
    old.Replay("Game Over Screen");
    ExpectSceneRuns("GamePlayScene");
    EXPECT_EQ(gameplayBuilds, 2);
    EXPECT_NE(GameUIManager::Find(world), nullptr);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, "runStarted");
    // The button's location comes from Replay's argument and the hero from the stored
    // FG_Character.
    EXPECT_EQ(events[0].params,
              (std::map<std::string, std::string>{{"buttonLocation", "Game Over Screen"},
                                                  {"selectedHero", "ib_frog"}}));
}

// With no stored hero the parameter is still sent, as an empty string, rather than being left out.
TEST_F(SceneChangeTest, ReplayWithoutAChosenHeroSendsAnEmptyHero) {
    FrozenManager().Replay("Settings");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params.at("selectedHero"), "");
}

// The menu scene has no screen manager, so Find must return null, and quitting records no event.
TEST_F(SceneChangeTest, QuitAfterGameOverStartsTheMainMenuAtNormalSpeed) {
    FrozenManager().Quit();
    ExpectSceneRuns("MainMenu");
    EXPECT_EQ(GameUIManager::Find(world), nullptr);
    EXPECT_TRUE(events.empty());
}

// recordEvent is left alone here, so its default has to reach the installed service.
TEST(GameUIManagerAnalytics, TheSocialButtonsRecordThroughTheServiceBeforeOpeningTheLink) {
    analytics::FakeAnalyticsService service;
    analytics::ScopedService installed(service);
    World world;
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    world.services().prefs = &prefs;
    auto& ui = world.CreateObject("GameUI").AddComponent<GameUIManager>();
    // Notes how many events the service held each time a link was opened. Recording first gives 1
    // and 2; opening the link first would give 0 and 1.
    std::vector<std::size_t> recordedWhenOpened;
    ui.openLink = [&](const std::string&) {
        recordedWhenOpened.push_back(service.recorded.size());
    };
    ui.OpenDiscord();
    ui.OpenTwitter();
    ASSERT_EQ(service.recorded.size(), 2u);
    EXPECT_EQ(recordedWhenOpened, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(service.recorded[1].first, "clickedSocialButton");
    EXPECT_EQ(service.recorded[1].second,
              (analytics::Parameters{{"socialSite", std::string("Twitter")},
                                     {"buttonLocation", std::string("Game Over Screen")}}));
}

}  // namespace
}  // namespace fg
