/*
 * Feeds argument lists to ParseCommandLine and checks the options or the error that come back. A
 * good list fills the options; a bad one leaves them empty and explains itself in the error text.
 * The last test passes parsed options on to StartingScene, which picks the scene to open.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace fg::app {
namespace {

// Flags with a value appear both as two arguments and joined by an equals sign, mixed in one call,
// so neither form may swallow the flag that follows it.
TEST(CommandLine, ReadsEveryFlagInBothSpellings) {
    auto r = ParseCommandLine({"--headless", "--frames", "120", "--seed=42", "--profile", "/tmp/p",
                               "--screenshot", "a.png", "--size", "640x360", "--until-game-over",
                               "--report", "--trace=run.jsonl", "--bot", "--backend",
                               "http://127.0.0.1:7701", "--record", "run.fgreplay",
                               "--replay=old.fgreplay"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 120);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->profileDir, "/tmp/p");
    EXPECT_EQ(r.options->screenshot, "a.png");
    EXPECT_EQ(r.options->width, 640);
    EXPECT_EQ(r.options->height, 360);
    EXPECT_TRUE(r.options->sizeGiven);
    // Without the flag sizeGiven stays false, which lets a caller tell a requested size from the
    // default one.
    EXPECT_FALSE(ParseCommandLine({}).options->sizeGiven);
    EXPECT_TRUE(r.options->untilGameOver);
    EXPECT_TRUE(r.options->report);
    EXPECT_EQ(r.options->trace, "run.jsonl");
    EXPECT_TRUE(r.options->bot);
    EXPECT_EQ(r.options->backendUrl, "http://127.0.0.1:7701");
    EXPECT_EQ(r.options->record, "run.fgreplay");
    EXPECT_EQ(r.options->replay, "old.fgreplay");
}

TEST(CommandLine, RejectsBadFlagsAndValues) {
    // Covers unknown flags, missing or empty values, numbers with a sign or trailing letters, and
    // switches that were handed a value. A backend needs the http scheme and no trailing slash.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--seed", "ab"},
        {"--size", "640"},
        {"--size", "0x0"},
        {"--headless=yes"},
        {"--profile="},
        {"stray-argument"},
        {"--trace"},
        {"--report=1"},
        {"--bot=yes"},
        {"--backend"},
        {"--backend", "127.0.0.1:7700"},
        {"--backend=ftp://127.0.0.1"},
        {"--backend=http://127.0.0.1:7700/"},
        {"--record"},
        {"--replay="},
    };
    for (const auto& args : bad) {
        auto r = ParseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        // A refusal must always come with a reason to show.
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_NE(Usage().find("--headless"), std::string::npos);
}

TEST(CommandLine, SummonsListDefendersInOrder) {
    using D = Types::Defenders;
    // A second --summon adds to the first instead of replacing it, and duplicates stay: three
    // names plus one give four defenders, two of them gunners.
    auto r = ParseCommandLine({"--summon", "gunner,tank,gunner", "--summon=cleric"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->summon, (std::vector<D>{D::Gunner, D::Tank, D::Gunner, D::Cleric}));

    auto all =
        ParseCommandLine({"--summon=gunner,stomper,attacker,tank,cleric,mage,miner,carpenter"});
    ASSERT_TRUE(all.options) << all.error;
    EXPECT_EQ(all.options->summon, (std::vector<D>{D::Gunner, D::Stomper, D::Attacker, D::Tank,
                                                   D::Cleric, D::Mage, D::Miner, D::Carpenter}));
    EXPECT_TRUE(ParseCommandLine({}).options->summon.empty());

    // Names are matched exactly: capitals, a space as separator and an empty item at either end
    // are refused. One bad name rejects the whole list, even after a good one.
    for (const char* bad : {"wizard", "gunner,wizard", "Gunner", "gunner,", ",tank", "champion",
                            "castle", "gunner tank"}) {
        auto rejected = ParseCommandLine({"--summon", bad});
        EXPECT_FALSE(rejected.options) << bad;
        // The error has to name the flag, so that the user can tell which argument was wrong.
        EXPECT_NE(rejected.error.find("--summon"), std::string::npos) << bad;
    }
    EXPECT_FALSE(ParseCommandLine({"--summon="}).options);
    EXPECT_FALSE(ParseCommandLine({"--summon"}).options);
}

TEST(CommandLine, PerksTakesFirstOrRandom) {
    EXPECT_EQ(ParseCommandLine({}).options->perks, PerkPick::None);
    EXPECT_EQ(ParseCommandLine({"--perks", "first"}).options->perks, PerkPick::First);
    EXPECT_EQ(ParseCommandLine({"--perks=random"}).options->perks, PerkPick::Random);
    // The value is case-sensitive, and an empty one is an error rather than the same as leaving
    // the flag out.
    for (const char* bad : {"First", "best", ""}) {
        auto r = ParseCommandLine({"--perks", bad});
        EXPECT_FALSE(r.options) << bad;
        EXPECT_NE(r.error.find("--perks"), std::string::npos);
    }
}

TEST(CommandLine, AWindowOpensTheMenuUnlessAFlagDrivesTheRun) {
    struct Case {
        std::vector<std::string> args;
        std::string scene;  // empty: the first scene, the menu
    };
    // Seed, size and profile only set up the run, so the menu still opens. Flags that play or
    // watch a run go straight to GamePlayScene. An explicit --scene wins over both, as --bot with
    // EngineShowcase and --headless with MainMenu show.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--seed", "3", "--size", "1024x768", "--profile", "/tmp/p"}, ""},
        {{"--headless"}, "GamePlayScene"},
        {{"--bot"}, "GamePlayScene"},
        {{"--perks", "random"}, "GamePlayScene"},
        {{"--summon", "tank"}, "GamePlayScene"},
        {{"--until-game-over"}, "GamePlayScene"},
        {{"--scene", "EngineShowcase", "--bot"}, "EngineShowcase"},
        {{"--headless", "--scene", "MainMenu"}, "MainMenu"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(StartingScene(*r.options), c.scene) << testing::PrintToString(c.args);
    }
}

}  // namespace
}  // namespace fg::app
