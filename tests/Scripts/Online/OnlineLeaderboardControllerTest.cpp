/*
 * Tests the leaderboard controller against a fake backend that records calls and lets a test
 * answer them. Requests go through static functions that reach the backend by a handle that does
 * not own it, and pages come back through an event the fixture collects into a list. The backend
 * must be in the world's services before the controller is created, because creation already signs
 * in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "platform/core/World.h"
#include "tests/support/FakeBackend.h"

namespace fg {
namespace {

using test::FakeBackend;

class OnlineLeaderboardControllerTest : public ::testing::Test {
  protected:
    World world;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::vector<LeaderboardDataDTO> pages;
    // Declared after world, because its initializer already uses it.
    GameObject& listener = world.CreateObject("Board");

    void SetUp() override {
        world.services().backend = backend;
        world.CreateObject("OnlineServices").AddComponent<OnlineLeaderboardController>();
        // The board's listener is a component; it leaves with its object.
        auto& owner = listener.AddComponent<Component>();
        OnlineLeaderboardController::GlobalScoresUpdatedEvent().Subscribe(
            owner, [this](const LeaderboardDataDTO& page) { pages.push_back(page); });
    }
    // The subscribed lambda captures this fixture, and the event is reached through a static call,
    // so the listener must go before the fixture does.
    void TearDown() override { world.DestroyImmediate(listener); }
};

TEST_F(OnlineLeaderboardControllerTest, CreationSignsInAndASubmitPostsTheExactExtraData) {
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"Initialize", "SignInAnonymously"}));
    OnlineLeaderboardController::SubmitScoreToLeaderboard(1234, "tuv", "ib_cat");
    EXPECT_EQ(backend->leaderboardId, "floeguard_leaderboard");
    EXPECT_EQ(backend->score, 1234);
    // Compared as text, so the key order and the space after each colon count.
    EXPECT_EQ(backend->extraData, R"({"name": "tuv", "characterCode": "ib_cat"})");
    // The controller's scene may go; the handle still reaches the client.
    world.DestroyImmediate(*world.FindByName("OnlineServices"));
    OnlineLeaderboardController::SubmitScoreToLeaderboard(5, "tuv", "ib");
    EXPECT_EQ(backend->score, 5);
}

// What decides is whether the text parses as JSON, not whether it holds scores: null data still
// raises an empty page, while HTML or empty text raises nothing.
TEST_F(OnlineLeaderboardControllerTest, EachPageThatParsesIsRaisedAndAFailedOneIsNot) {
    struct Case {
        const char* answer;
        bool raised;
        std::size_t entries;
    };
    const Case cases[] = {
        {R"({"data":{"entryType":"score","serverTime":7,"leaderboard":[]}})", true, 0},
        {R"({"v":1,"data":{"x":[1],"leaderboard":[{"score":90,"rank":1,"extra":{},
            "data":{"characterCode":"ib_frog","colour":"red"}}]}})",
         true, 1},
        // A bad field reads as missing: the page is still raised.
        {R"({"data":{"leaderboard":[{"score":"90"},{"score":80,"data":null}]}})", true, 2},
        {R"({"data":null})", true, 0},
        {"<html>502 Bad Gateway</html>", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        pages.clear();
        OnlineLeaderboardController::GetLeaderboardScores(0, 4);
        EXPECT_EQ(backend->calls.back(), "ReadGlobalPage 0..4");
        EXPECT_EQ(backend->leaderboardId, "floeguard_leaderboard");
        backend->answerPage(c.answer);
        ASSERT_EQ(pages.size(), c.raised ? 1u : 0u) << c.answer;
        if (c.raised) {
            EXPECT_EQ(pages[0].leaderboard.size(), c.entries) << c.answer;
        }
    }
    OnlineLeaderboardController::GetLeaderboardScores(0, 4);
    // The last case raised nothing, so the list is already empty here; a raising case placed last
    // would need a clear first.
    backend->failPage();
    EXPECT_TRUE(pages.empty());
}

TEST_F(OnlineLeaderboardControllerTest, WithoutABackendBothOperationsDoNothing) {
    world.services().backend.reset();
    // The fixture's own pointer has to go too, or it would keep the backend alive and the handle
    // valid.
    backend.reset();
    OnlineLeaderboardController::SubmitScoreToLeaderboard(1, "tuv", "ib");
    OnlineLeaderboardController::GetLeaderboardScores(0, 4);
    World offline;
    // Creating a controller in a world with no backend must leave the handle expired.
    offline.CreateObject("OnlineServices").AddComponent<OnlineLeaderboardController>();
    OnlineLeaderboardController::SubmitScoreToLeaderboard(1, "tuv", "ib");
    EXPECT_TRUE(OnlineLeaderboardController::Backend.expired());
}

}  // namespace
}  // namespace fg
