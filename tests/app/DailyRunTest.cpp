/*
 * Plays the daily run against a fake backend in the same process, so the test decides when a
 * request is answered and with what. The usual path is to start on the menu, put the fake in
 * place, open the daily panel, hand over an answer and run a frame before looking at the panel.
 * The fake's list of calls and its last leaderboard id show what the game asked for, while the
 * replay recording shows the random state a run began with. One test follows the run from seed to
 * posted score, the other the panel's retries when no usable answer comes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/Online/DailyRunSession.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "platform/ui/RichLabel.h"
#include "platform/util/Random.h"
#include "tests/app/RecordedRun.h"
#include "tests/support/FakeBackend.h"

namespace fg::app {
namespace {

// Must stay equal to the seed in kAnnouncement, since the recorded start state is compared with a
// generator made from this constant.
constexpr std::uint64_t kDailySeed = 3'141'592;
// The two times are 50,400,000 ms apart, so the announced day has 14 hours left.
const std::string kAnnouncement =
    R"({"date":"2027-01-02","seed":3141592,"board":"daily-2027-01-02",)"
    R"("endsAt":1798934400000,"serverTime":1798884000000})";

// Finds the "world" entry among the recording's settings and parses it. Without such an entry the
// result is empty, so callers check it before use.
std::optional<WorldState> StartState(const Replay& replay) {
    for (const auto& [key, value] : replay.header.settings) {
        if (key == "world") {
            return ParseWorldState(value);
        }
    }
    return std::nullopt;
}

// A session on a fake server: the menu, the daily panel, the day's run to its game over, then
// the game-over panel's replay button.
struct DailySession {
    RecordedRun session;
    // Shared, because the world's services and the controller's static pointer refer to the same
    // fake that the test answers through.
    std::shared_ptr<test::FakeBackend> backend = std::make_shared<test::FakeBackend>();

    // Searches the current scene's canvas each time. Don't keep the reference across a scene
    // change, which replaces the objects.
    GameObject& Find(const std::string& path) {
        GameObject* object = session.world->FindByName("Canvas")->FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    void Tap(const std::string& path) { session.Tap(*Find(path).GetComponent<Button>()); }
    // The menu was built before the fake was in place; later scenes take it from the world.
    void GoOnline() {
        session.world->services().backend = backend;
        OnlineLeaderboardController::Backend = backend;
    }
    std::string Status() { return Find("DailyUI/Card/Status").GetComponent<RichLabel>()->text; }

    // Until the run scene's manager is up, then the fort falls.
    void PlayToGameOver() {
        for (int i = 0; i < 300 && GameManager::control == nullptr; ++i) {
            session.Frames(1);
        }
        ASSERT_NE(GameManager::control, nullptr);
        session.Frames(120);
        // Damage this large ends the run at once, so the test needs no bot and no long play.
        GameManager::control->TakeDamage(1'000'000);
        session.Frames(2);
        ASSERT_TRUE(GameManager::control->isGameOver());
    }
};

TEST(DailyRun, TheDaysRunStartsFromItsSeedOnEveryClientAndPostsToItsBoardOnly) {
    // Carries the start state of the first pass into the second, where the two are compared.
    std::optional<WorldState> firstClient;
    // The launch seeds (5 and 9) and the time spent in the menu (30 and 71 frames) differ on
    // purpose. Equal start states then have to come from the announced seed and not from the
    // launch or the menu.
    for (auto [launchSeed, menuFrames] : {std::pair{5, 30}, std::pair{9, 71}}) {
        SCOPED_TRACE("launch seed " + std::to_string(launchSeed));
        DailySession client;
        Options options;
        options.seed = static_cast<std::uint64_t>(launchSeed);
        options.scene = "MainMenu";
        client.session.Start(options);
        client.GoOnline();
        client.session.Frames(menuFrames);

        client.Tap("MainUI/DailyRun");
        ASSERT_FALSE(client.backend->calls.empty());
        EXPECT_EQ(client.backend->calls.back(), "ReadDailyRun");
        // Play stays disabled while the request is open, as there is no seed yet to start from.
        EXPECT_FALSE(client.Find("DailyUI/Card/Play").GetComponent<Button>()->interactable());
        client.backend->answerDaily(kAnnouncement);
        client.session.Frames(1);
        EXPECT_EQ(client.backend->leaderboardId, "daily-2027-01-02");
        EXPECT_NE(client.Status().find("first run today counts"), std::string::npos);
        // A page of the day's board without the player's entry changes nothing; one with it
        // (a run from another device) turns today's runs into practice.
        const std::string rows =
            R"({"data":{"leaderboard":[{"playerId":"a","score":50,"rank":1,"data":{}}]}})";
        client.backend->answerPage(rows);
        client.session.Frames(1);
        EXPECT_NE(client.Status().find("first run today counts"), std::string::npos);

        client.Tap("DailyUI/Card/Play");
        client.PlayToGameOver();
        // The profile counts it as any run.
        EXPECT_EQ(client.session.prefs.GetInt("FG_StatsTotalGames", 0), 1);
        const Replay& daily = client.session.recording();
        // The header keeps the launch seed, 5 or 9. The day's seed shows up in the recorded world
        // state instead.
        EXPECT_EQ(daily.header.seed, options.seed);
        std::optional<WorldState> start = StartState(daily);
        ASSERT_TRUE(start.has_value());
        // Equality with a newly seeded generator means that no random number was drawn between
        // seeding and the recorded start.
        EXPECT_EQ(start->random, Random(kDailySeed).state());
        if (firstClient) {
            EXPECT_EQ(start->random, firstClient->random);
        }
        firstClient = start;
        EXPECT_EQ(client.backend->calls.back(), "PostScore");
        EXPECT_EQ(client.backend->leaderboardId, "daily-2027-01-02");

        // Playing again from the game-over panel is an ordinary run, on the main board.
        auto* panel = client.session.world->FindComponent<GameOverUIManager>();
        ASSERT_NE(panel, nullptr);
        client.session.Frames(60);
        client.session.Tap(*panel->ReplayButton->GetComponent<Button>());
        client.PlayToGameOver();
        std::optional<WorldState> next = StartState(client.session.recording());
        ASSERT_TRUE(next.has_value());
        // The replayed run must not inherit the day's seed, and the daily session must be gone, or
        // its score would go to the day's board.
        EXPECT_NE(next->random, Random(kDailySeed).state());
        EXPECT_FALSE(DailyRunSession::Current().has_value());
        EXPECT_EQ(client.backend->leaderboardId, "floeguard_leaderboard");
    }
}

TEST(DailyRun, WithoutTheServersAnswerThePanelSaysSoAndAsksAgain) {
    DailySession client;
    Options options;
    options.scene = "MainMenu";
    client.session.Start(options);
    client.GoOnline();
    client.session.Frames(10);
    client.Tap("MainUI/DailyRun");
    EXPECT_NE(client.Status().find("Asking the server"), std::string::npos);
    struct Answer {
        const char* name;
        std::function<void()> give;
    } answers[] = {
        {"a failed read", [&] { client.backend->failDaily(); }},
        {"an answer without a seed", [&] { client.backend->answerDaily(R"({"date":"x"})"); }},
        {"no JSON", [&] { client.backend->answerDaily("<html>"); }},
    };
    // Each pass answers the request left open by the step before: the first by the menu tap, later
    // ones by the "Try again" tap at the end of the previous pass. The last tap leaves one open
    // for the good announcement after the loop.
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        answer.give();
        client.session.Frames(1);
        EXPECT_NE(client.Status().find("No answer from the server"), std::string::npos);
        EXPECT_FALSE(client.Find("DailyUI/Card/Boards").activeSelf());
        EXPECT_EQ(client.Find("DailyUI/Card/Play/Caption").GetComponent<Label>()->text,
                  "Try again");
        // One more call and an unchanged scene show that the button asked again and did not start
        // a run.
        std::size_t asked = client.backend->calls.size();
        client.Tap("DailyUI/Card/Play");
        ASSERT_EQ(client.backend->calls.size(), asked + 1);
        EXPECT_EQ(client.backend->calls.back(), "ReadDailyRun");
        EXPECT_EQ(client.session.world->activeSceneName(), "MainMenu");
    }
    client.backend->answerDaily(kAnnouncement);
    client.session.Frames(1);
    EXPECT_EQ(client.Find("DailyUI/Card/Play/Caption").GetComponent<Label>()->text,
              "Play today's run");
    EXPECT_TRUE(client.Find("DailyUI/Card/Boards").activeSelf());
    // The rows are empty and just playerEntry is filled, so the player's own entry alone is enough
    // to turn the day into practice.
    client.backend->answerPage(R"({"data":{"leaderboard":[],"playerEntry":)"
                               R"({"playerId":"me","score":50,"rank":1,"data":{}}}})");
    client.session.Frames(1);
    EXPECT_NE(client.Status().find("practice"), std::string::npos) << client.Status();
}

}  // namespace
}  // namespace fg::app
