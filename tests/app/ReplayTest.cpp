/*
 * Plays live runs through RecordedRun, or through the app's own entry point, and checks that their
 * recordings play back headless as the same runs. The usual path is to drive the run by taps, SDL
 * events or the bot, copy its trace, pass the replay through the file format and compare the trace
 * that ReplayTrace gives. Other tests compare two game speeds, follow a bot's run through a file
 * on disk, and check that the app refuses unplayable replays with exit status 2.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/PerksManager.h"
#include "Scripts/UI/Game/FastForward.h"
#include "Version.h"
#include "app/Application.h"
#include "platform/util/Log.h"
#include "platform/window/Window.h"
#include "tests/app/RecordedRun.h"

namespace fg::app {
namespace {

// The path is looked up below the object named Canvas, so it starts with a child of the canvas.
Button& ButtonAt(World& world, const std::string& path) {
    GameObject* object = world.FindByName("Canvas")->FindChild(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->GetComponent<Button>();
}

// The trace survives the trip through the file format too, not only in memory.
Replay ThroughTheFile(const Replay& replay) {
    // Decoding is told this build's version. A failed read is reported here, but the function
    // still returns, since EXPECT_TRUE does not end it.
    ReplayReadResult read = DecodeReplay(EncodeReplay(replay), kVersion);
    EXPECT_TRUE(read.ok()) << read.message;
    return read.replay;
}

TEST(Replay, TapsOnThePauseButtonAndThePerkCardsReplayToTheSameTrace) {
    RecordedRun run;
    Options options;
    options.seed = 7;
    options.bot = true;  // the hero clears the first wave; the taps are scripted
    run.Start(options);
    run.Frames(120);
    run.Tap(ButtonAt(*run.world, "MainUI/Pause"));
    ASSERT_EQ(run.world->time().timeScale, 0.0f);
    // Twenty frames are displayed at time scale zero, so the run also holds a stretch in which
    // game time stands still.
    run.Frames(20);
    run.Tap(ButtonAt(*run.world, "SettingsUI/Card/Resume"));
    ASSERT_EQ(run.world->time().timeScale, 1.0f);

    PerksManager* perks = nullptr;
    // Looks after each displayed frame and stops at the first one with a perks manager. The bound
    // of 20000 frames is about 333 seconds at 1/60, so a stuck wave fails the test instead of
    // hanging it.
    for (int i = 0; i < 20000 && perks == nullptr; ++i) {
        run.Frames(1);
        perks = run.world->FindComponent<PerksManager>();
    }
    ASSERT_NE(perks, nullptr) << "the first wave never ended";
    run.Frames(3);
    run.Tap(*perks->PerkCards[1]->gameObject().GetComponent<Button>());
    run.Tap(*perks->ConfirmButton);
    run.Frames(240);
    const GameManager& live = *GameManager::control;
    // The rarity of the card is not known here, so the four counters are summed: exactly one perk
    // must have been taken, whichever kind it was.
    ASSERT_EQ(live.stats.CommonPerks + live.stats.RarePerks + live.stats.EpicPerks +
                  live.stats.LegendaryPerks,
              1);
    int score = live.Score;
    long frames = run.world->time().frameCount;
    std::string trace = run.Trace();
    // Two traces that both stopped before the perk phase would be equal too, so this makes sure
    // the comparison below covers the taps on the cards.
    ASSERT_NE(trace.find("\"perk_phase_end\""), std::string::npos);

    ReplayResult result;
    EXPECT_EQ(ReplayTrace(ThroughTheFile(run.recording()), &result), trace);
    EXPECT_TRUE(result.played) << result.error;
    EXPECT_EQ(result.score, score);
    EXPECT_EQ(result.wave, 2);
    EXPECT_EQ(result.hero, "ib");
    EXPECT_EQ(result.frames, frames);
}

// Events as SDL delivers them to a window, pushed the way a desktop would.
void PushMouse(Uint32 type, int x, int y) {
    // Zeroing leaves each field not set below at 0. SDL keeps motion and button coordinates in
    // different members of the event union, so the type decides which pair is filled in.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Only the press is sent, without a key-up, and only the key code is set; the scancode stays zero.
void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST(Replay, AWindowedRunDrivenBySdlEventsReplaysHeadlessToTheSameTrace) {
    RecordedRun run;
    Options options;
    options.seed = 5;
    run.Start(options);
    // The window has the size RecordedRun::Start gives the screen by default, so a pixel in the
    // window is the same pixel in the run.
    auto window = Window::Open("replay test", 1280, 720);
    ASSERT_NE(window, nullptr);

    int displayed = 0;
    auto frame = [&](auto&& push) {
        // The order matters: events must be queued before PumpEvents turns them into input, and
        // the input must be there before DisplayFrame, or the event would only count a frame
        // later.
        push();
        window->PumpEvents(run.world->input());
        // Uneven frame times, as a real display gives them.
        float seconds = QuantizeFrameSeconds(0.0155f + 0.0007f * static_cast<float>(displayed % 5));
        // Before quantizing, the times cycle through 0.0155, 0.0162, 0.0169, 0.0176 and 0.0183
        // seconds.
        run.driver->DisplayFrame(seconds, {});
        ++displayed;
    };
    auto nothing = [] {};
    frame([] { PushKey(SDLK_f); });       // 2x from here on
    frame([] { PushKey(SDLK_ESCAPE); });  // the settings panel, at 1x while it is open
    ASSERT_EQ(run.world->time().timeScale, 0.0f);
    for (int i = 0; i < 30; ++i) {
        frame(nothing);
    }
    frame([] { PushKey(SDLK_ESCAPE); });
    for (int i = 0; i < 600; ++i) {
        // Sweeps across the field, pressing for a second out of every two.
        int x = 200 + (i * 7) % 700;
        // x goes from 200 to 893 in steps of 7 and wraps every 100 frames; y stays between 240 and
        // 480.
        int y = 360 + static_cast<int>(120 * std::sin(static_cast<float>(i) / 40));
        frame([&] {
            PushMouse(SDL_MOUSEMOTION, x, y);
            // The button goes down at i = 10, 130, 250, 370 and 490 and comes up at 70, 190, 310,
            // 430 and 550, so the loop ends with it released.
            if (i % 120 == 10) {
                PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            } else if (i % 120 == 70) {
                PushMouse(SDL_MOUSEBUTTONUP, x, y);
            }
        });
    }
    GameObject* speedButton = run.world->FindByName("Canvas")->FindChild("MainUI/FastForward");
    ASSERT_EQ(speedButton->GetComponent<FastForward>()->speed(), 2);
    // 2 + 30 + 1 + 600 = 633 frames were displayed, so the world must have passed frame 1133,
    // which shows that 2x really ran extra world frames.
    EXPECT_GT(run.world->time().frameCount, displayed + 500);
    std::string trace = run.Trace();
    ASSERT_NE(trace.find("\"throw\""), std::string::npos);

    EXPECT_EQ(ReplayTrace(ThroughTheFile(run.recording())), trace);
}

// Plays with both bots until `worldFrames` world frames have run at the given speed; returns
// the displayed frames it took.
int PlayAtSpeed(RecordedRun& run, int speed, long worldFrames) {
    // Set before Start, so that the speed is already in the run's own store when the scene is
    // built.
    run.prefs.SetInt("FG_FastForward", speed);
    Options options;
    options.seed = 11;
    options.bot = true;
    options.perks = PerkPick::First;
    run.Start(options);
    int displayed = 0;
    while (run.world->time().frameCount < worldFrames) {
        run.Frames(1);
        ++displayed;
    }
    return displayed;
}

TEST(Replay, ARunAtThreeTimesSpeedIsTheSameRunAsAtNormalSpeed) {
    RecordedRun fast;
    int fastDisplayed = PlayAtSpeed(fast, 3, 6000);
    // One displayed frame can run several world frames, so the fast run may stop a little past
    // 6000. Its real count is the target for the normal run, where each displayed frame must give
    // exactly one world frame.
    long worldFrames = fast.world->time().frameCount;
    std::string trace = fast.Trace();
    ASSERT_NE(trace.find("\"perk_phase_end\""), std::string::npos);

    RecordedRun normal;
    EXPECT_EQ(PlayAtSpeed(normal, 1, worldFrames), worldFrames);
    EXPECT_EQ(normal.Trace(), trace);
    // The waves went three times sooner; the perk phases took as long as ever.
    EXPECT_LT(fastDisplayed, worldFrames * 2 / 3);
    EXPECT_EQ(ReplayTrace(ThroughTheFile(fast.recording())), trace);
}

TEST(Replay, ABotsHeadlessRunRecordedToItsGameOverPlaysBackToTheSameGameOver) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "fg-bot-run.fgr";
    Options options;
    options.headless = true;
    options.bot = true;
    options.perks = PerkPick::Random;
    options.untilGameOver = true;
    options.seed = 11;
    options.record = file.string();
    ASSERT_EQ(app::Run(options), 0);
    HeadlessPlayback playback;
    playback.assets = FG_SOURCE_DIR "/assets";
    ReplayResult played = PlayReplayFileHeadless(file, playback);
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(played.played) << played.error;
    EXPECT_TRUE(played.gameOver);
    EXPECT_GT(played.wave, 1);
}

TEST(Replay, TheGameRefusesADamagedReplayOrOneOfAnotherVersionWithStatusTwo) {
    RecordedRun run;
    run.Start(Options{});
    run.Frames(30);
    std::vector<std::uint8_t> good = EncodeReplay(run.recording());
    Replay otherVersion = run.recording();
    // Only the version in the header changes; the recorded frames stay as they were, so the
    // refusal can come from nothing else.
    otherVersion.header.gameVersion = "0.0.9";

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "fg-replay-refusal";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, "damaged"},
        {"noise", {0x46, 0x47, 0x52, 0x50, 0x01, 0x00, 0xde, 0xad, 0xbe, 0xef, 0x17}, "damaged"},
        {"other-version", EncodeReplay(otherVersion), "made by version 0.0.9"},
    };
    for (const Case& c : cases) {
        std::filesystem::path file = dir / c.name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the app opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        std::string said;
        // Collects what is logged while this case runs. The string is declared first, so it
        // outlives the sink that writes to it.
        log::ScopedSink sink([&](log::Level, std::string_view m) { said += m; });
        Options options;
        options.headless = true;
        options.replay = file.string();
        EXPECT_EQ(app::Run(options), 2) << c.name;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fg::app
