#pragma once

#include "Version.h"
#include "platform/replay/ReplayCompression.h"
#include "platform/replay/ReplayFile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fg::server {

// The source tree's assets, which the verifier plays with in the tests.
inline const std::filesystem::path kGameAssets = FG_SOURCE_DIR "/assets";

// A whole bot run recorded by the game itself, as a player's game would post it.
struct RecordedBotRun {
    std::vector<std::uint8_t> compressed;  // what the game sends
    Replay replay;
    std::int32_t score = 0;
    std::int32_t wave = 0;
    std::string hero = "ib";  // the hero a fresh profile plays
};

// Plays a seeded bot run to its game over in the game's executable; empty on failure.
inline RecordedBotRun RecordBotRun(int seed) {
    RecordedBotRun run;
    auto dir = std::filesystem::temp_directory_path() /
               ("fg_run_" + std::to_string(getpid()) + "_" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + dir.string() +
                          " " FG_GAME_EXECUTABLE
                          " --headless --bot --perks random --until-game-over --report --seed " +
                          std::to_string(seed) + " --record " + (dir / "run.fgr").string() + " > " +
                          (dir / "report.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream reportFile(dir / "report.txt");
    std::string line, last;
    while (std::getline(reportFile, line))
        last = line;
    auto report = nlohmann::json::parse(last, nullptr, false);
    ReplayReadResult read = ReadReplayFile(dir / "run.fgr", kVersion);
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(read.ok()) << read.message;
    if (!report.is_object() || !report.value("gameOver", false)) {
        ADD_FAILURE() << "the bot run did not reach game over: " << last;
        return run;
    }
    run.score = report["score"];
    run.wave = report["wave"];
    run.replay = std::move(read.replay);
    run.compressed = CompressReplayBytes(EncodeReplay(run.replay));
    return run;
}

}  // namespace fg::server
