/*
 * Runs the HTTP leaderboard client against a small server on the loopback address and checks both
 * what it sends and what it reports back. Score posts need an identity, so the client signs up
 * first, holds the post until that is answered and then signs it; replays are read without one.
 * Answers reach the callbacks only while the test steps the world, which is why nearly every test
 * waits in StepUntil. The identity may be kept in a file, and several tests follow when that file
 * is written, reused, replaced or removed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/util/Log.h"
#include "tests/platform/online/OnlineTestSupport.h"
#include "tests/support/RunUntil.h"
#include "wire/Base64.h"
#include "wire/LeaderboardRecords.h"

namespace fg::online {
namespace {

using test::LoopbackHttpServer;

TEST_F(OnlineTest, APostMadeBeforeTheSignInAnswersWaitsForItAndIsSigned) {
    // Declared before the server, so the counter outlives the handler that refers to it.
    int signUps = 0;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        auto answer = ServerLike(r, signUps);
        if (r.target == "/v1/players") {
            // Holds back the sign-up's answer, so that the post below is certainly made while the
            // client has no identity yet.
            answer.delay = std::chrono::milliseconds(150);
        }
        return answer;
    });
    auto client = Client(server.url());
    client->Initialize();
    client->SignInAnonymously({}, {});
    int posted = 0;
    client->PostScore("floeguard_leaderboard", 1234, R"({"name": "tuv"})", [&] { ++posted; }, {});
    ASSERT_TRUE(StepUntil([&] { return posted == 1; }));

    auto requests = server.requests();
    // Exactly two: the post must not go out unsigned first and again later.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/players");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/v1/leaderboards/floeguard_leaderboard/scores");
    // The header joins the player id and the secret from the sign-up's answer with a colon.
    EXPECT_EQ(requests[1].headers["authorization"], "Bearer p1:s3cret");
    EXPECT_EQ(wire::ParseScorePost(requests[1].body)->extraData, R"({"name": "tuv"})");
    EXPECT_EQ(wire::ParseScorePost(requests[1].body)->score, 1234);
}

TEST_F(OnlineTest, AScorePostCarriesTheRunsReplayWhenItFitsAndIsPlainOtherwise) {
    int signUps = 0;
    LoopbackHttpServer server(
        [&](const LoopbackHttpServer::Request& r) { return ServerLike(r, signUps); });
    auto client = Client(server.url());
    const std::vector<std::uint8_t> small = {1, 2, 3, 250};
    // One byte over the limit, the smallest replay that must be left out.
    const std::vector<std::uint8_t> huge(HttpBackendClient::kMaxReplayBytes + 1, 7);
    // In order: no source at all, a source with nothing to give, a replay that fits, and one that
    // is too large. Only the third may change the body.
    struct Case {
        HttpBackendClient::EvidenceSource source;
        bool carriesReplay;
    } cases[] = {
        {{}, false},
        {[] { return std::optional<HttpBackendClient::RunEvidence>(); }, false},
        {[&] {
             return std::optional(HttpBackendClient::RunEvidence{9, small});
         },
         true},
        {[&] {
             return std::optional(HttpBackendClient::RunEvidence{9, huge});
         },
         false},
    };
    int posted = 0;
    for (const Case& c : cases) {
        // Each post gets its own source, and all four are made before the world is stepped. The
        // third must still carry its replay although another source has replaced its own by the
        // time answers are handled.
        client->AttachRunEvidence(c.source);
        client->PostScore("floeguard_leaderboard", 77, "{}", [&] { ++posted; }, {});
    }
    ASSERT_TRUE(StepUntil([&] { return posted == 4; }));
    auto requests = server.requests();
    // One sign-up, which the first post starts by itself, and then the four posts in the order
    // they were made; hence the i + 1 below.
    ASSERT_EQ(requests.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& body = requests[i + 1].body;
        if (!cases[i].carriesReplay) {
            // Compares the whole text, so a leftover empty replay or wave field would fail too.
            EXPECT_EQ(body, wire::ToJson(wire::ScorePostDTO{77, "{}"})) << i;
            continue;
        }
        auto post = wire::ParseScorePost(body);
        ASSERT_TRUE(post);
        EXPECT_EQ(post->wave, 9);
        EXPECT_EQ(wire::DecodeBase64(post->replay), small);
    }
}

TEST_F(OnlineTest, AnAnswerIsRaisedOnTheMainThreadDuringAFrame) {
    int signUps = 0;
    LoopbackHttpServer server([&](const auto& r) { return ServerLike(r, signUps); });
    auto client = Client(server.url());
    // Atomic, because a callback raised on the wrong thread is the very fault looked for here, and
    // it would race with the checks.
    std::atomic<int> pages{0};
    std::thread::id raisedOn;
    std::string page;
    client->ReadGlobalPage("floeguard_leaderboard", SortOrder::HighToLow, 0, 4,
                           [&](const std::string& json) {
                               raisedOn = std::this_thread::get_id();
                               page = json;
                               ++pages;
                           },
                           {});
    // The sign-in's answer, handed over, sends the read; its answer is in, yet nothing of it
    // runs until the world steps.
    ASSERT_TRUE(server.WaitForAnswered(1));
    // Only the main thread's queue hands the sign-in's answer over, however late it arrives.
    ASSERT_TRUE(test::RepeatUntil([&] { return server.requests().size() >= 2; },
                                  [&] {
                                      world.mainThread()->RunPending();
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  },
                                  1000));
    ASSERT_TRUE(server.WaitForAnswered(2));
    // Gives the read's answer time to come in, so that a callback raised too early would show in
    // the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pages, 0);
    ASSERT_TRUE(StepUntil([&] { return pages == 1; }));
    // Compares the thread noted inside the callback with the one stepping the world.
    EXPECT_EQ(raisedOn, std::this_thread::get_id());
    EXPECT_NE(page.find("\"leaderboard\":[]"), std::string::npos);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4");
    EXPECT_EQ(requests[1].headers["authorization"], "Bearer p1:s3cret");
}

// Anyone may watch a ranked run: the replay is read unsigned, before any sign-in, and its
// bytes arrive as they were sent; a refusal arrives with its status.
TEST_F(OnlineTest, AnEntrysReplayIsReadAnonymouslyAsBytesOrFailsWithItsStatus) {
    // The length is given because the third byte is zero; without it the string would end after
    // two bytes.
    const std::string bytes("\x78\x9c\x00\x01\xff\r\n", 7);
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        // The second read below asks for the entry "gone", which puts this part into its path.
        if (r.target.find("/gone/") != std::string::npos) {
            return LoopbackHttpServer::Answer{410, R"({"error": "not kept"})"};
        }
        return LoopbackHttpServer::Answer{200, bytes};
    });
    auto client = Client(server.url());
    std::optional<std::string> served;
    std::optional<long> refused;
    client->ReadEntryReplay(
        "floeguard_leaderboard", "5f0c e1", [&](std::string b) { served = std::move(b); },
        [&](long status) { refused = status; });
    // Both reads are under way together. They share the refused variable, but a failed first read
    // would leave served unset and the wait below would run out.
    client->ReadEntryReplay(
        "floeguard_leaderboard", "gone", [&](std::string) {},
        [&](long status) { refused = status; });
    ASSERT_TRUE(StepUntil([&] { return served && refused; }));
    EXPECT_EQ(*served, bytes);
    EXPECT_EQ(*refused, 410);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    // The space in the entry's id must be sent as %20, or it would break the request line.
    EXPECT_EQ(requests[0].target,
              "/v1/leaderboards/floeguard_leaderboard/entries/5f0c%20e1/replay");
    EXPECT_EQ(requests[0].headers.count("authorization"), 0u);
}

TEST_F(OnlineTest, TheIdentitySurvivesARestartInAPrivateFile) {
    int signUps = 0;
    LoopbackHttpServer server([&](const auto& r) { return ServerLike(r, signUps); });
    // The client is built and destroyed within each round, so only the file carries the identity
    // from one launch to the next.
    for (int launch = 0; launch < 2; ++launch) {
        auto client = Client(server.url(), IdentityFile());
        client->Initialize();
        bool signedIn = false;
        client->SignInAnonymously([&] { signedIn = true; }, {});
        int posted = 0;
        client->PostScore("floeguard_leaderboard", 10 + launch, "{}", [&] { ++posted; }, {});
        ASSERT_TRUE(StepUntil([&] { return signedIn && posted == 1; })) << "launch " << launch;
    }
    // Both launches sign in, but the second takes its identity from the file. That leaves three
    // requests: the sign-up and one post for each launch.
    EXPECT_EQ(signUps, 1);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].headers["authorization"], "Bearer p1:s3cret");
    struct stat info {};
    ASSERT_EQ(::stat(IdentityFile().c_str(), &info), 0);
    // Only the owner may read or write the file, since it holds the secret. The mask drops the
    // file-type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OnlineTest, AMissingForeignOrDamagedIdentityMeansANewSignIn) {
    int signUps = 0;
    LoopbackHttpServer server([&](const auto& r) { return ServerLike(r, signUps); });
    // Well formed, but issued by another server: the stored address decides whether an identity
    // may be used here.
    const std::string foreign =
        R"({"playerId":"old","secret":"x","backendUrl":"http://127.0.0.1:1"})";
    const char* stored[] = {"",
                            "not json",
                            "[1,2]",
                            R"({"playerId":5,"secret":"x"})",
                            R"({"playerId":"old","secret":""})",
                            foreign.c_str()};
    // The server and its counter are shared by all rounds, so a stored identity wrongly accepted
    // in any one leaves the total below six.
    for (const char* content : stored) {
        WriteBytes(IdentityFile(), content);
        // Drops whatever is logged about the bad files, which would only clutter the test's
        // output.
        log::ScopedSink quiet([](log::Level, std::string_view) {});
        auto client = Client(server.url(), IdentityFile());
        client->Initialize();
        bool signedIn = false;
        client->SignInAnonymously([&] { signedIn = true; }, {});
        ASSERT_TRUE(StepUntil([&] { return signedIn; })) << content;
    }
    EXPECT_EQ(signUps, 6);
    // The sixth sign-up's player is in the file, so a new identity overwrites the unusable one.
    EXPECT_NE(ReadBytes(IdentityFile()).find(R"("playerId":"p6")"), std::string::npos);
}

TEST_F(OnlineTest, AnUnreachableServerFailsEveryCallQuietlyWithOneLogLine) {
    test::RefusingLoopbackPort dead;
    std::vector<std::string> lines;
    // Declared after the lines it fills and before the client, so the client is gone before the
    // capture ends, and the capture before its lines.
    log::ScopedSink capture([&](log::Level, std::string_view line) { lines.emplace_back(line); });
    auto client = Client(dead.url(), IdentityFile());
    int failures = 0;
    client->SignInAnonymously({}, [&] { ++failures; });
    client->PostScore("floeguard_leaderboard", 1, "{}", {}, [&](const std::string& why) {
        EXPECT_EQ(why, "");
        ++failures;
    });
    // Two failures, one for each call: both are told, though they depend on the same sign-in.
    ASSERT_TRUE(StepUntil([&] { return failures == 2; }));
    // A read after a failed sign-in tries again, and goes out unsigned when that fails too.
    client->ReadGlobalPage("floeguard_leaderboard", SortOrder::HighToLow, 0, 4, {},
                           [&] { ++failures; });
    ASSERT_TRUE(StepUntil([&] { return failures == 3; }));
    // Still a single line after the read's new attempt, so a server that stays away does not fill
    // the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot be reached"), std::string::npos);
    // A sign-in that failed must leave nothing behind for a later launch to take for an identity.
    EXPECT_FALSE(std::filesystem::exists(IdentityFile()));
}

TEST_F(OnlineTest, ARefusedIdentityIsForgottenSoTheNextSignInStartsAfresh) {
    int signUps = 0;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
        // Refuses scores only while one player has signed up. After the second sign-up the usual
        // answers apply, so the next post can succeed.
        if (r.target.find("/scores") != std::string::npos && signUps == 1) {
            return LoopbackHttpServer::Answer{401, R"({"error":"unknown player"})"};
        }
        return ServerLike(r, signUps);
    });
    auto client = Client(server.url(), IdentityFile());
    int outcomes = 0;
    client->PostScore("floeguard_leaderboard", 1, "{}", {},
                      [&](const std::string&) { ++outcomes; });
    ASSERT_TRUE(StepUntil([&] { return outcomes == 1; }));
    // The 401 removes the stored identity as well as the one in memory; otherwise a restart would
    // bring the refused one back.
    EXPECT_FALSE(std::filesystem::exists(IdentityFile()));
    // No sign-in is asked for here: the post itself must start one, which yields the player p2.
    client->PostScore("floeguard_leaderboard", 2, "{}", [&] { ++outcomes; }, {});
    ASSERT_TRUE(StepUntil([&] { return outcomes == 2; }));
    EXPECT_EQ(signUps, 2);
    EXPECT_EQ(server.requests().back().headers["authorization"], "Bearer p2:s3cret");
}

// Only the refusals a player can act on reach the game, in the words the server and the game
// share; a banned player keeps their identity, so that an unban gives them back their entry.
TEST_F(OnlineTest, APostsRefusalReachesTheGameOnlyInWordsThePlayerCanActOn) {
    const std::string update(wire::kUpdateToRankOnline), banned(wire::kBannedFromLeaderboards);
    // Status and text must both fit. The update words pass under 422 but not under 400, and a 403
    // whose body is not JSON gives the game nothing to show.
    struct Case {
        int status;
        std::string body;
        std::string words;
    } cases[] = {
        {422, R"({"error":")" + update + R"(","rulesVersions":[2]})", update},
        {403, R"({"error":")" + banned + R"("})", banned},
        {422, R"({"error":"something else"})", ""},
        {403, "<html>Forbidden</html>", ""},
        {400, R"({"error":")" + update + R"("})", ""},
        {429, R"({"error":"too many requests"})", ""},
        {503, R"({"error":"the database is unavailable"})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        int signUps = 0;
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request& r) {
            if (r.target.find("/scores") != std::string::npos) {
                return LoopbackHttpServer::Answer{c.status, c.body};
            }
            return ServerLike(r, signUps);
        });
        auto client = Client(server.url(), IdentityFile());
        // Optional, so that a callback never made can be told from one made without words.
        std::optional<std::string> heard;
        client->PostScore("floeguard_leaderboard", 1, "{}", {},
                          [&](const std::string& why) { heard = why; });
        ASSERT_TRUE(StepUntil([&] { return heard.has_value(); }));
        EXPECT_EQ(*heard, c.words);
        // None of these refusals may cost the player their identity; only a 401, tested above,
        // does that.
        EXPECT_TRUE(std::filesystem::exists(IdentityFile()));
        // Makes the next round begin without an identity, as its server listens at an address of
        // its own.
        std::filesystem::remove(IdentityFile());
    }
}

}  // namespace
}  // namespace fg::online
