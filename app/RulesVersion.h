#pragma once

#include <cstdint>
#include <string_view>

namespace fg::app {

// The rules a run plays by: everything that decides what a seeded run does with its input,
// frame for frame. A replay records the rules it was played by, and a server verifies the runs
// of the rules it plays, whatever the game's version number. Bump it with every change that
// alters what a run does (and only then), and set the digest below to the new one.
inline constexpr int kRulesVersion = 1;

// The trace of the reference run under these rules (a bot run of seed kRulesTraceSeed to its
// game over), as FNV-1a 64 of its bytes; tests/app/RulesVersionTest.cpp fails when the run
// changes and this does not, and prints the new digest to put here.
inline constexpr std::uint64_t kRulesTraceSeed = 7;
inline constexpr std::uint64_t kRulesTraceDigest = 0x18ff57454602ad22;

// The replay setting that holds it.
inline constexpr std::string_view kRulesSetting = "rules";

}  // namespace fg::app
