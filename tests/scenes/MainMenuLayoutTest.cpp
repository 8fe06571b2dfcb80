/*
 * Looks for layout faults in the menu's panels and in the legacy high score table, once for each
 * screen in kLayoutScreens. The fixture fills the preferences with very long values before a test
 * opens a scene. A test then goes from view to view by calling the menu, clicking buttons or
 * feeding in answers, and after each change ExpectClean runs a frame, measures the world with an
 * offscreen renderer and reports each fault under the name of the screen and the view.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Menu/CharacterSelection/CharacterUIManager.h"
#include "Scripts/UI/Menu/LeaderboardUIManager.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "app/Scenes.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/LayoutScreens.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

// The home scene's panels and the legacy table's scene on each screen shape, with a profile
// of years of play, so every text is as long as it gets.
class MainMenuLayout : public ::testing::TestWithParam<test::Screen> {
  protected:
    // Members are built in the order of their declaration, so the renderer, though named here,
    // comes after the world and is destroyed before it. It can be null, which ExpectClean checks
    // for.
    MainMenuLayout() : renderer(Renderer::Offscreen(GetParam().width, GetParam().height, kAssets)) {
        world.services().skeletons = &skeletons;
        world.services().prefs = &prefs;
        world.SetScreenSize(
            {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)});
        app::RegisterScenes(world);
        for (int i = 0; i < 5; ++i) {
            // Five different seven-digit scores in falling order, 9999999 down to 9999995, so that
            // the rows are already sorted.
            prefs.SetInt("FG_HiScore" + std::to_string(i), 9999999 - i);
            prefs.SetString("FG_HiScoreCharacter" + std::to_string(i), "ib_cyclops");
        }
        // Ten digits and still below 2147483647, the largest 32-bit int. Damage dealt is kept as
        // text, so it can be given twelve digits.
        prefs.SetInt("FG_StatsTotalGameTimeSeconds", 2'000'000'000);
        prefs.SetString("FG_StatsTotalDamageDealt", "123456789012");
        for (const char* total :
             {"FG_StatsTotalKills", "FG_StatsWavesPlayed", "FG_StatsTotalDamageTaken",
              "FG_StatsTotalDamageRepaired", "FG_StatsTotalCommonPerks", "FG_StatsTotalRarePerks",
              "FG_StatsTotalEpicPerks", "FG_StatsTotalLegendaryPerks", "FG_StatsMaxWave"}) {
            prefs.SetInt(total, 2'000'000'000);
        }
    }

    void Open(const char* scene) {
        ASSERT_TRUE(world.LoadScene(scene));
        world.RunFrames(2);
    }

    // Checks what is on screen after the next frame; `view` names it in the failure.
    void ExpectClean(const std::string& view) {
        // An assertion in a helper leaves only the helper: the test goes on and fails again at its
        // next view.
        ASSERT_NE(renderer, nullptr);
        world.RunFrames(1);
        // Faults are added without stopping, so one run lists them for all the views.
        for (const std::string& fault : FindLayoutFaults(world, *renderer)) {
            ADD_FAILURE() << GetParam().name << ", " << view << ": " << fault;
        }
    }

    // Throws on a wrong path, which ends the test with that path in the message and keeps callers
    // from using a null object.
    GameObject& Find(const std::string& path) {
        GameObject* object = world.FindByName("Canvas")->FindChild(path);
        if (object == nullptr) {
            throw std::runtime_error("no such object: " + path);
        }
        return *object;
    }

    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    SkeletonDataCache skeletons{kAssets};
    World world;
    std::unique_ptr<Renderer> renderer;
};

TEST_P(MainMenuLayout, EveryPanelOfTheMenu) {
    Open("MainMenu");
    auto& menu = *world.FindComponent<MainMenu>();
    ExpectClean("main");
    menu.OpenSettings();
    ExpectClean("settings");
    menu.OpenHelp();
    ExpectClean("help");

    menu.OpenLeaderboard();
    ExpectClean("leaderboard, local");
    Find("LeaderboardUI/Card/Scoreboard/Board/Leaderboard/GlobalTab")
        .GetComponent<Button>()
        ->PointerClick();
    ExpectClean("leaderboard, global loading");
    // The page is handed straight to the event that the board listens to, so no server is needed.
    // The player's rank of 1,000,000 lies outside the five rows, which makes the board show that
    // entry as well.
    LeaderboardDataDTO page;
    for (int i = 0; i < 5; ++i) {
        page.leaderboard.push_back({"p", 9999999 - i, {"tuv", "ib"}, i + 1});
    }
    page.playerEntry = LeaderboardDTO{"me", 9999999, {"tuv", "ib"}, 1'000'000};
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    ExpectClean("leaderboard, global page with the player's entry");
    world.FindComponent<LeaderboardUIManager>()->OpenStats();
    ExpectClean("statistics");

    menu.OpenCharacter();
    auto& heroes = *world.FindComponent<CharacterUIManager>();
    for (const char* hero : {"ib", "ib_cat", "ib_rabbit", "ib_frog", "ib_ninja", "ib_trop",
                             "ib_spider", "ib_cyclops", "ib_mecha", "ib_ghost"}) {
        heroes.SelectCharacter(hero);
        ExpectClean(std::string("heroes, ") + hero);
    }
}

// The daily panel while it asks, without an answer, and with the day's board at its longest:
// seven-digit scores and ranks in the millions. FG_LAYOUT_SHOTS=DIR keeps a picture of each.
TEST_P(MainMenuLayout, TheDailyRunPanelInEachOfItsStates) {
    auto backend = std::make_shared<test::FakeBackend>();
    // Set before the scene is opened, so that the menu finds the fake backend when it starts.
    world.services().backend = backend;
    Open("MainMenu");
    world.FindComponent<MainMenu>()->OpenDaily();
    ExpectClean("daily, asking");
    backend->failDaily();
    ExpectClean("daily, no answer");
    // After the failure the Play button serves to ask again, and the answer below belongs to that
    // second request.
    Find("DailyUI/Card/Play").GetComponent<Button>()->PointerClick();
    backend->answerDaily(R"({"date":"2027-01-02","seed":7,"board":"daily-2027-01-02",)"
                         R"("endsAt":1798934400000,"serverTime":1798884000000})");
    ExpectClean("daily, loading");
    // Builds a page of five rows as JSON, where doubled braces stand for single ones and the first
    // row gets no comma. The player is p2, the third row, so its score is 9999999 - 2 and its rank
    // firstRank + 2. page(1) ranks the rows 1 to 5 with the player third; page(9999998) runs from
    // 9999998 to 10000002 and puts the player at 10000000, so ranks of seven and eight digits meet
    // in one list.
    auto page = [](int firstRank) {
        std::string rows;
        for (int i = 0; i < 5; ++i) {
            rows += fmt::format(
                R"({}{{"playerId":"p{}","score":{},"rank":{},"data":{{"characterCode":"ib"}}}})",
                i ? "," : "", i, 9999999 - i, firstRank + i);
        }
        return fmt::format(
            R"({{"data":{{"leaderboard":[{}],"playerEntry":{{"playerId":"p2","score":9999997,)"
            R"("rank":{},"data":{{}}}}}}}})",
            rows, firstRank + 2);
    };
    // The board is made from two answers, the top of the list and the rows around the player. Both
    // have to arrive before it is at its fullest.
    backend->answerPage(page(1));
    backend->answerAround(page(9999998));
    ExpectClean("daily, the day's board");
    if (const char* dir = std::getenv("FG_LAYOUT_SHOTS")) {
        renderer->DrawFrame(Color::Rgb(0), [&] {
            // The canvas is drawn after the world so that it lies on top. The screen's name in the
            // file name keeps the shapes from overwriting each other's picture.
            DrawWorld(*renderer, world);
            DrawCanvas(world, *renderer);
        });
        EXPECT_TRUE(renderer->SavePng(fmt::format("{}/daily-board-{}.png", dir, GetParam().name)));
    }
}

TEST_P(MainMenuLayout, TheLegacyTableWithItsMessagesAndTheNameEntry) {
    Open("LegacyHighscores");
    ExpectClean("the seed rows");
    auto& message = *Find("LeaderboardOld/Try/Message").GetComponent<Label>();
    // The texts are written straight into the label, so their layout is checked without having to
    // provoke either message.
    for (const char* text : {"Type a whole number.", "Not a high score."}) {
        message.text = text;
        ExpectClean(text);
    }
    // The largest 32-bit int: still a whole number to the parser, ten digits wide, and high enough
    // to open the name entry.
    Find("LeaderboardOld/Try/Score").GetComponent<InputField>()->SetText("2147483647");
    Find("LeaderboardOld/Try/TryScore").GetComponent<Button>()->PointerClick();
    // Sixteen times W, one of the widest letters in most fonts.
    Find("LeaderboardOld/NewHighscore/Card/Name")
        .GetComponent<InputField>()
        ->SetText("WWWWWWWWWWWWWWWW");
    ExpectClean("the name entry");
    Find("LeaderboardOld/NewHighscore/Card/Save").GetComponent<Button>()->PointerClick();
    ExpectClean("the longest name and score saved");
}

// The last argument names each case after its screen. GoogleTest accepts only letters, digits and
// underscores there, and the names must differ, so a new screen in kLayoutScreens needs such a
// name.
INSTANTIATE_TEST_SUITE_P(Screens, MainMenuLayout, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fg
