#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Types.h"

namespace fg::app {

// How an unattended run takes its perks: not at all, always the first card, or a random one.
enum class PerkPick { None, First, Random };

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    int frames = -1;  // -1: run until closed (window) or the scene's own end (headless)
    std::uint64_t seed = 1;
    std::string profileDir;  // empty: the XDG data directory
    std::string assetsDir;   // empty: the installed or build tree's assets (GameAssets.h)
    std::string screenshot;  // write the last frame as PNG
    int width = 1920;
    int height = 1080;
    bool sizeGiven = false;                // a window opens at width x height only when asked
    std::string scene;                     // empty: the first scene of the build order
    bool untilGameOver = false;            // headless: stop when the run ends
    int runs = 1;                          // headless: runs in a row, each from the replay button
    bool report = false;                   // print the run's numbers as JSON at the end
    std::string trace;                     // write one JSON line per game event here
    bool bot = false;                      // the hero is played automatically
    std::vector<Types::Defenders> summon;  // summoned in this order once the scene is loaded
    std::string backendUrl;                // empty: the settings file's (windowed) or none

    // Every perk phase is played automatically.
    PerkPick perks = PerkPick::None;

    std::string record;  // write the run's replay here
    std::string replay;  // play this replay instead of a new run
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The scene the game opens with: the one named by --scene; else the run itself for headless
// runs and any run a bot or flag drives; else the first scene of the build order, the menu.
// Empty means the first scene.
std::string StartingScene(const Options& options);
std::string Usage();

}  // namespace fg::app
