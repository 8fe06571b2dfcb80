/*
 * Tests the high score board: the local list kept in the preference store, the global page that
 * arrives as an event, and the line about the player's own entry. A test usually stores rows,
 * opens the hidden panel, reports a finished run through GameOver and then switches tabs. Posts
 * and page requests go to recording hooks, and the test plays the server by invoking the
 * controller's events itself. The helpers read the state back from the labels and images, so the
 * checks cover what a player would see.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/Leaderboard.h"
#include "platform/core/World.h"

namespace fg {
namespace {

constexpr int kRows = Leaderboard::kRows;
const Color kWhite = Color::Rgb(0xffffff);
const Color kBlack = Color::Rgb(0x000000);

// One recorded call of the board's submit hook. The defaulted comparison lets a test compare the
// whole list of calls in one expectation.
struct Submission {
    std::int64_t score;
    std::string name;
    std::string characterCode;
    bool operator==(const Submission&) const = default;
};

// A board wired as the game-over panel wires it, on a hidden panel that is then opened, with
// its posts and page requests recorded instead of sent.
class LeaderboardTest : public ::testing::Test {
  protected:
    World world;
    // GoogleTest builds a new fixture for each test, so each one starts with an empty store of its
    // own.
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    GameObject& panel = world.CreateObject("Board");
    Leaderboard* board = nullptr;
    std::array<UiImage*, kRows> backgrounds{};
    std::array<RichLabel*, kRows> texts{};
    std::array<UiImage*, kRows> portraits{};
    Button* localTab = nullptr;
    Button* globalTab = nullptr;
    RichLabel* playerEntry = nullptr;
    std::vector<Submission> submitted;
    std::vector<std::pair<int, int>> requested;

    void SetUp() override {
        // The store is set before the board is added, so that the board finds this test's scores
        // whenever it reads them.
        world.services().prefs = &prefs;
        // Hidden until Open is called, which gives a test time to fill the store before the board
        // loads its rows.
        panel.SetActive(false);
        board = &panel.AddComponent<Leaderboard>();
        for (int i = 0; i < kRows; ++i) {
            // The background sits on the row object itself, but the text and the portrait are on
            // children. Hiding a portrait's object therefore leaves the rest of its row visible.
            GameObject& row = world.CreateObject("Row", &panel);
            backgrounds[i] = &row.AddComponent<UiImage>();
            texts[i] = &world.CreateObject("Score", &row).AddComponent<RichLabel>();
            portraits[i] = &world.CreateObject("Portrait", &row).AddComponent<UiImage>();
        }
        board->HiScoreBackgrounds = backgrounds;
        board->HiScoresText = texts;
        board->HiScorePortraits = portraits;
        board->NormalBackground = "normal";
        board->NewScoreBackground = "new";
        board->IcebudBasePortrait = "p_ib";
        board->IcebudCatPortrait = "p_cat";
        board->IcebudRabbitPortrait = "p_rabbit";
        board->IcebudFrogPortrait = "p_frog";
        board->IcebudGhostPortrait = "p_ghost";
        board->LocalActive = "local_on";
        board->LocalInactive = "local_off";
        board->GlobalActive = "global_on";
        board->GlobalInactive = "global_off";
        localTab = &world.CreateObject("LocalTab", &panel).AddComponent<Button>();
        globalTab = &world.CreateObject("GlobalTab", &panel).AddComponent<Button>();
        board->LocalTab = localTab;
        board->GlobalTab = globalTab;
        playerEntry = &world.CreateObject("PlayerEntry", &panel).AddComponent<RichLabel>();
        board->PlayerEntryText = playerEntry;
        // Both hooks are installed while the panel is still hidden, so a call made on opening
        // would be recorded too.
        board->submitScore = [this](std::int64_t score, const std::string& name,
                                    const std::string& code) {
            submitted.push_back({score, name, code});
        };
        board->requestGlobalScores = [this](int first, int last) {
            requested.emplace_back(first, last);
        };
    }

    // Writes the rows under indexed keys, the first one as FG_HiScore0 and FG_HiScoreCharacter0.
    // Rows that are not given stay absent from the store, and the board shows them as score 0
    // without a hero.
    void Store(const std::vector<ScoreRow>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            prefs.SetInt("FG_HiScore" + std::to_string(i), rows[i].score);
            prefs.SetString("FG_HiScoreCharacter" + std::to_string(i), rows[i].characterCode);
        }
    }
    void Open() { panel.SetActive(true); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (RichLabel* t : texts) {
            out.push_back(t->text);
        }
        return out;
    }
    // The row shown highlighted (gold background, black text), -1 for none; a row with only one
    // half of the look is a fault of its own.
    int Highlighted() const {
        // Stays -1 until a gold row turns up. A second gold row fails the expectation below, but
        // the scan goes on, so the last one found is returned.
        int found = -1;
        for (int i = 0; i < kRows; ++i) {
            bool gold = backgrounds[i]->picture == "new";
            bool black = texts[i]->color == kBlack;
            EXPECT_EQ(gold, black) << "row " << i;
            EXPECT_TRUE(gold || (backgrounds[i]->picture == "normal" && texts[i]->color == kWhite))
                << "row " << i;
            if (gold) {
                EXPECT_EQ(found, -1) << "second highlight in row " << i;
                found = i;
            }
        }
        return found;
    }
    // Each row's portrait picture, or "-" when the portrait is hidden.
    std::vector<std::string> Portraits() const {
        std::vector<std::string> out;
        for (UiImage* p : portraits) {
            out.push_back(p->gameObject().activeSelf() ? p->picture : "-");
        }
        return out;
    }
};

// Builds the expected text of a score: the spacing tag followed by the digits. The caller pads the
// digits, so a score of 500 is passed as "00500".
std::string Row(const char* digits) {
    return std::string("<mspace=.7em>") + digits;
}

TEST_F(LeaderboardTest, EmptyStoreShowsFiveZeroRowsWithoutPortraitOrHighlight) {
    Open();
    EXPECT_EQ(Texts(), std::vector<std::string>(kRows, Row("00000")));
    EXPECT_EQ(Highlighted(), -1);
    EXPECT_EQ(Portraits(), std::vector<std::string>(kRows, "-"));
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
}

// A stored list, a finished run and the list expected afterwards. The stored rows may be fewer
// than kRows, but the expected ones must be complete, because the test indexes them up to kRows.
// The highlight is a row index, or -1 for none.
struct GameOverCase {
    const char* what;
    std::vector<ScoreRow> stored;
    int score;
    const char* hero;
    std::vector<ScoreRow> after;
    int highlighted;
};

void PrintTo(const GameOverCase& c, std::ostream* os) {
    *os << c.what;
}

// This list and the empty one are copied into the table below during initialization. Within one
// file that follows the order of definition, so both must stay above the table.
const std::vector<ScoreRow> kHigher{
    {1000, "ib"}, {900, "ib"}, {800, "ib_cat"}, {700, "ib"}, {600, "ib"}};
const std::vector<ScoreRow> kEmpty{{0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}};

// In the first case the new 500 goes in at index 2 and moves 300 to index 3, while the highlight
// lands on the first row with that score, index 1. In the third case 850 goes in at index 2, 800
// and 700 move down and 600 drops out.
const GameOverCase kGameOverCases[] = {
    {"an equal score enters below the older one, which is highlighted",
     {{900, "ib"}, {500, "ib_rabbit"}, {300, "ib"}},
     500,
     "ib_cat",
     {{900, "ib"}, {500, "ib_rabbit"}, {500, "ib_cat"}, {300, "ib"}, {0, ""}},
     1},
    {"five higher scores: nothing stored, nothing highlighted", kHigher, 100, "ib", kHigher, -1},
    {"the entry pushed out of the last row is dropped",
     kHigher,
     850,
     "ib_frog",
     {{1000, "ib"}, {900, "ib"}, {850, "ib_frog"}, {800, "ib_cat"}, {700, "ib"}},
     2},
    {"a first score on an empty list",
     {},
     42,
     "ib",
     {{42, "ib"}, {0, ""}, {0, ""}, {0, ""}, {0, ""}},
     0},
    {"a score of 0 never enters", {}, 0, "ib", kEmpty, -1},
};

class LeaderboardGameOver : public LeaderboardTest,
                            public testing::WithParamInterface<GameOverCase> {};

TEST_P(LeaderboardGameOver, InsertsBelowEqualScoresHighlightsAndAlwaysSubmits) {
    const GameOverCase& c = GetParam();
    SCOPED_TRACE(c.what);
    Store(c.stored);
    Open();
    board->GameOver(c.score, c.hero);

    // Reads the list back through the board's own reader, so each row is checked twice against the
    // same expectation: as saved and as shown.
    auto rows = Leaderboard::ReadLocalRows(prefs);
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(rows[i].score, c.after[i].score) << "row " << i;
        EXPECT_EQ(rows[i].characterCode, c.after[i].characterCode) << "row " << i;
        // The format pads with zeros to at least five digits, so 42 becomes 00042.
        EXPECT_EQ(texts[i]->text, Row(fmt::format("{:05}", c.after[i].score).c_str()))
            << "row " << i;
    }
    EXPECT_EQ(Highlighted(), c.highlighted);
    // One post is expected whatever happened locally, including for a score of 0 and for one too
    // low for the list.
    EXPECT_EQ(submitted, (std::vector<Submission>{{c.score, "tuv", c.hero}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaderboardGameOver, testing::ValuesIn(kGameOverCases));

TEST_F(LeaderboardTest, RowsShowFiveDigitsAndTheHerosPortrait) {
    // Five digits are a minimum width, so 1234567 keeps all seven. A hero code without a portrait
    // hides the picture just as an empty code does, but the score is still shown.
    Store({{1234567, "ib_ghost"}, {420, "ib_cat"}, {7, "somebody_else"}, {0, ""}});
    Open();
    EXPECT_EQ(Texts(), (std::vector<std::string>{Row("1234567"), Row("00420"), Row("00007"),
                                                 Row("00000"), Row("00000")}));
    EXPECT_EQ(Portraits(), (std::vector<std::string>{"p_ghost", "p_cat", "-", "-", "-"}));
}

TEST_F(LeaderboardTest, AfterAZeroRunTheLocalTabHighlightsTheFirstZeroRow) {
    Store({{300, "ib"}, {200, "ib"}});
    Open();
    board->GameOver(0, "ib");
    EXPECT_EQ(Highlighted(), -1);  // nothing entered, so the list was not reloaded

    // Selecting the tab draws the list anew and looks for the run's score. The rows are now 300,
    // 200, 0, 0, 0, so a run of 0 first matches at index 2.
    board->SelectLocal();
    EXPECT_EQ(Highlighted(), 2);
    EXPECT_EQ(localTab->picture, "local_on");
    EXPECT_EQ(globalTab->picture, "global_off");
}

// Builds one entry of a global page. The tests pass a rank only for the player's own entry, whose
// line prints it.
LeaderboardDTO Entry(int score, const char* hero, int rank = 0) {
    LeaderboardDTO entry;
    entry.score = score;
    entry.data.characterCode = hero;
    entry.rank = rank;
    return entry;
}

TEST_F(LeaderboardTest, GlobalTabAsksForTheTopFiveAndShowsLoadingUntilTheAnswer) {
    Store({{500, "ib_cat"}});
    Open();
    board->GameOver(500, "ib_cat");
    board->SelectGlobal();

    // Both ends of the range are inclusive, so 0 to 4 asks for five rows.
    EXPECT_EQ(requested, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(Texts(), std::vector<std::string>(kRows, "loading..."));
    EXPECT_EQ(localTab->picture, "local_off");
    EXPECT_EQ(globalTab->picture, "global_on");
    // Looks and portraits stay as they were until the page arrives.
    EXPECT_EQ(backgrounds[0]->picture, "new");
    EXPECT_EQ(Portraits()[0], "p_cat");

    LeaderboardDataDTO page;
    page.leaderboard = {Entry(9000, "ib"), Entry(8000, "ib_frog"), Entry(500, "ib")};
    page.playerEntry = Entry(500, "ib_cat", 123);
    // The answer reaches the board through this event, so invoking it stands for the page coming
    // back from the server.
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);

    EXPECT_EQ(Texts(), (std::vector<std::string>{Row("09000"), Row("08000"), Row("00500"),
                                                 Row("00000"), Row("00000")}));
    // Only the base hero has a portrait on the global view.
    EXPECT_EQ(Portraits(), (std::vector<std::string>{"p_ib", "-", "p_ib", "-", "-"}));
    // The match on the global page goes by score alone: this row has 500 with the hero "ib",
    // although the run was played with "ib_cat".
    EXPECT_EQ(Highlighted(), 2);
    EXPECT_TRUE(playerEntry->gameObject().activeSelf());
    EXPECT_EQ(playerEntry->text, "You: #123 " + Row("00500"));

    // The player's line belongs to the global page only.
    board->SelectLocal();
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
    EXPECT_EQ(Texts()[0], Row("00500"));
}

TEST_F(LeaderboardTest, MissingGlobalRowsAreNeverHighlighted) {
    Open();
    // A run of 0 has the same score that the four missing rows display. Comparing scores without
    // checking that the row exists would highlight row 1.
    board->GameOver(0, "ib");
    board->SelectGlobal();
    LeaderboardDataDTO page;
    page.leaderboard = {Entry(70, "ib_cat")};
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    EXPECT_EQ(Texts()[1], Row("00000"));
    EXPECT_EQ(Highlighted(), -1);
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
}

TEST_F(LeaderboardTest, AGlobalPageArrivingAfterTheLocalTabLeavesTheLocalView) {
    Store({{500, "ib_cat"}, {300, "ib"}});
    Open();
    board->SelectGlobal();
    board->SelectLocal();
    // Taken after switching back, so these copies hold the local view that the late page must
    // leave untouched.
    const std::vector<std::string> local = Texts();
    const std::vector<std::string> portraits = Portraits();

    LeaderboardDataDTO page;
    page.leaderboard = {Entry(9000, "ib"), Entry(8000, "ib_frog")};
    page.playerEntry = Entry(500, "ib_cat", 123);
    // The request was made from the global view, but the answer comes while the local one is
    // shown. Its rows and its player entry must both be ignored.
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    EXPECT_EQ(Texts(), local);
    EXPECT_EQ(Portraits(), portraits);
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
    EXPECT_EQ(localTab->picture, "local_on");

    // Shown again, the global view takes the next page.
    board->SelectGlobal();
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    EXPECT_EQ(Texts()[0], Row("09000"));
    EXPECT_TRUE(playerEntry->gameObject().activeSelf());
}

// The fate of this run's post, when the player can act on it, on both views and over the own
// entry; the next run's post starts with none.
TEST_F(LeaderboardTest, ARefusedPostSaysWhyOnBothViewsUntilTheNextRun) {
    Open();
    board->GameOver(500, "ib_cat");
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
    // The refusal arrives while the local view is open and has to reveal the hidden line at once,
    // without a tab change or a new frame.
    OnlineLeaderboardController::ScorePostRefusedEvent().Invoke("update the game to rank online");
    EXPECT_TRUE(playerEntry->gameObject().activeSelf());
    EXPECT_EQ(playerEntry->text, "update the game to rank online");

    board->SelectGlobal();
    LeaderboardDataDTO page;
    page.leaderboard = {Entry(9000, "ib")};
    // This entry would normally print as rank 40, so it shows that the refusal takes precedence
    // over it.
    page.playerEntry = Entry(300, "ib_cat", 40);
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    EXPECT_TRUE(playerEntry->gameObject().activeSelf());
    EXPECT_EQ(playerEntry->text, "update the game to rank online");
    board->SelectLocal();
    EXPECT_EQ(playerEntry->text, "update the game to rank online");

    // A new run drops the message before anything is heard about its own post. The same page as
    // before now yields the rank line, which shows that the text was cleared and not merely
    // hidden.
    board->GameOver(600, "ib_cat");
    EXPECT_FALSE(playerEntry->gameObject().activeSelf());
    board->SelectGlobal();
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Invoke(page);
    EXPECT_EQ(playerEntry->text, "You: #40 " + Row("00300"));
}

TEST_F(LeaderboardTest, DestroyedBoardHearsNoMoreAnswers) {
    auto& event = OnlineLeaderboardController::GlobalScoresUpdatedEvent();
    // The event is reached through a static accessor and is not owned by this fixture, so its
    // listeners are counted relative to the start.
    std::size_t before = event.count();
    Open();
    // The board subscribes when its panel is opened, not when it is added: SetUp had already added
    // it before the count was taken.
    EXPECT_EQ(event.count(), before + 1);
    world.DestroyImmediate(panel);
    EXPECT_EQ(event.count(), before);
    LeaderboardDataDTO page;
    page.leaderboard = {Entry(1, "ib")};
    event.Invoke(page);  // would write through a dangling board
}

}  // namespace
}  // namespace fg
