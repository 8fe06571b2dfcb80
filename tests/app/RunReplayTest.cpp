/*
 * Checks that a session of several runs gives one replay per run, and that the world state stored
 * in a replay's header survives as text. The session test taps its way from the menu through two
 * bot runs, noting each run's score and last frame, then takes the replays from the recorder and
 * compares each with its own stretch of the session's single trace. The second test formats and
 * parses a state, then feeds good and bad settings to SetupFromReplay.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "app/RunRecorder.h"
#include "tests/app/RecordedRun.h"

namespace fg::app {
namespace {

bool RunOn() {
    return GameManager::control != nullptr && !GameManager::control->isGameOver();
}

// Not the opposite of RunOn: while there is no GameManager, both are false.
bool RunOver() {
    return GameManager::control != nullptr && GameManager::control->isGameOver();
}

// The trace lines of frames first to last.
std::string TraceOfFrames(const std::string& trace, long first, long last) {
    // Each line is parsed as a JSON object, and a line without a frame number throws. Both bounds
    // are included, and kept lines stay as they were, so two results can be compared as text.
    std::istringstream lines(trace);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        long frame = nlohmann::json::parse(line).at("frame").get<long>();
        if (frame >= first && frame <= last) {
            kept += line + "\n";
        }
    }
    return kept;
}

struct LiveRun {
    int score;
    long lastFrame;  // the frame the fort fell in
};

// A session as a player has it: the menu, Play, a run to its game over, the panel's replay
// button, a second run. Each run's replay holds that run alone and plays it again exactly.
TEST(RunReplay, EachRunOfASessionReplaysOnItsOwnFromItsStartToItsGameOver) {
    RecordedRun session;
    Options options;
    options.seed = 5;
    options.scene = "MainMenu";
    options.bot = true;
    options.perks = PerkPick::Random;
    session.Start(options);
    session.Frames(30);
    GameObject* play = session.world->FindByName("Canvas")->FindChild("MainUI/Play");
    ASSERT_NE(play, nullptr);
    session.Tap(*play->GetComponent<Button>());

    std::vector<LiveRun> live;
    for (int run = 0; run < 2; ++run) {
        // Waits for a GameManager that is not at its game over, at most 600 frames or ten seconds.
        // In the second round this also waits out the first run's finished state.
        for (int i = 0; i < 600 && !RunOn(); ++i) {
            session.Frames(1);
        }
        ASSERT_TRUE(RunOn()) << "run " << run << " never began";
        for (int i = 0; i < 200000 && !RunOver(); ++i) {
            session.Frames(1);
        }
        ASSERT_TRUE(RunOver()) << "run " << run << " never ended";
        // Read before the 60 frames below move the count past the frame of the fall.
        live.push_back({GameManager::control->Score, session.world->time().frameCount});
        session.Frames(60);
        if (run == 1) {
            break;
        }
        auto* panel = session.world->FindComponent<GameOverUIManager>();
        ASSERT_NE(panel, nullptr);
        session.Tap(*panel->ReplayButton->GetComponent<Button>());
    }
    // Close hands back the replay of the last run, which must also be the last one in the list of
    // ended runs. The menu adds no entry of its own, so two runs give two replays.
    Replay kept = session.recorder->Close();
    std::vector<Replay> runs = session.recorder->TakeEnded();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(EncodeReplay(kept), EncodeReplay(runs[1]));
    const std::string trace = session.Trace();

    for (std::size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const Replay& replay = runs[i];
        ReplayResult result;
        std::string replayed = ReplayTrace(replay, &result);
        ASSERT_TRUE(result.played) << result.error;
        EXPECT_TRUE(result.gameOver);
        EXPECT_EQ(result.score, live[i].score);
        EXPECT_EQ(result.frames, static_cast<long>(replay.frames.size()));
        // It begins with the frame after the run's scene was built and ends with the one the
        // fort fell in.
        std::optional<WorldState> start;
        // The settings are a list of pairs, not a map, so the starting state is searched for by
        // its key.
        for (const auto& [key, value] : replay.header.settings) {
            if (key == "world") {
                start = ParseWorldState(value);
            }
        }
        ASSERT_TRUE(start.has_value());
        // The stored count is that of the frame before the first recorded one. With a count of 100
        // and 50 recorded frames, the run covers 101 to 101 + 50 - 1 = 150.
        long first = start->time.frameCount + 1;
        EXPECT_EQ(first + result.frames - 1, live[i].lastFrame);
        // The session's trace also holds the menu and the other run, so both sides are cut to this
        // run's frames before they are compared.
        EXPECT_EQ(TraceOfFrames(replayed, first, live[i].lastFrame),
                  TraceOfFrames(trace, first, live[i].lastFrame));
    }
}

// The values are hard to carry as text: a third has no finite decimal form, the accumulator is
// tiny and negative, and the random state is too large for a signed 64-bit integer. The comparison
// is exact, so a rounded digit would fail it.
TEST(RunReplay, TheWorldStateSurvivesItsTextAndABadOneIsRefused) {
    WorldState state;
    state.time.time = 373.40002059936523;
    state.time.unscaledTime = 1.0 / 3;
    state.time.deltaTime = 1.0f / 60;
    state.time.frameCount = 22407;
    state.fixedAccumulator = -1e-10;
    state.random = 0xfedcba9876543210;
    state.nextObjectId = 4242;
    EXPECT_EQ(ParseWorldState(FormatWorldState(state)), state);

    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        bool playable;
    };
    const std::string good = FormatWorldState(state);
    // The spoiled states have one value too many, a nan, a 0 where others have 0.02, a negative
    // number, or a letter in place of a number.
    const Case cases[] = {
        {{{"session", "MainMenu"}, {"world", good}}, true},
        {{{"world", good}}, false},          // no session scene to build first
        {{{"session", "MainMenu"}}, false},  // no state to build the run from
        {{{"session", "MainMenu"}, {"world", good + " 1"}}, false},
        {{{"session", "MainMenu"}, {"world", "1 nan 0 0 0 0.02 60 1 0 1 1 1 0"}}, false},
        {{{"session", "MainMenu"}, {"world", "1 5 0 0 0 0 60 1 0 1 1 1 0"}}, false},
        {{{"session", "MainMenu"}, {"world", "1 5 0 0 0 0.02 60 -4 0 1 1 1 0"}}, false},
        {{{"session", "MainMenu"}, {"world", "1 5 0 0 0 0.02 60 4 0 x 1 1 0"}}, false},
    };
    for (const Case& c : cases) {
        ReplayHeader header;
        header.settings = {{"scene", "GamePlayScene"}, {"screen", "1280x720"}};
        header.settings.insert(header.settings.end(), c.settings.begin(), c.settings.end());
        ReplaySetup setup = SetupFromReplay(header, {});
        SCOPED_TRACE(c.settings.back().second);
        // SetupFromReplay reports a refusal through its error text, so an empty error means the
        // settings can be played.
        EXPECT_EQ(setup.error.empty(), c.playable) << setup.error;
    }
}

}  // namespace
}  // namespace fg::app
