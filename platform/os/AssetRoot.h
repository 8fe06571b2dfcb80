#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fg {

// The places a program's data files may sit, in the order they are asked.
struct AssetRootPlaces {
    std::filesystem::path flag;        // given on the command line; empty when not
    std::string environmentName;       // the override variable, e.g. FLOEGUARD_ASSETS
    std::string environment;           // its value; empty when unset
    std::filesystem::path executable;  // the running program
    // A program below buildDir runs from its build tree and uses buildTreeRoot; any other uses
    // `installed`, relative to its own directory (the prefix layout's bin/ to share/).
    std::filesystem::path buildDir;
    std::filesystem::path buildTreeRoot;
    std::filesystem::path installed;
    std::vector<std::string> required;  // entries below the root that must be there
};

struct AssetRoot {
    std::filesystem::path path;
    std::string source;  // how it was chosen, for the log
    std::string error;   // why there is none; empty when found and complete
    bool ok() const { return error.empty(); }
};

// The one root the places name: the flag, else the variable, else where the program runs from.
// A root that is missing or lacks a required entry is an error naming what is missing and how
// to give another; the others are not tried, so a wrong root never goes unnoticed.
AssetRoot FindAssetRoot(const AssetRootPlaces& places);

// The required entries not present below `root`.
std::vector<std::string> MissingAssets(const std::filesystem::path& root,
                                       const std::vector<std::string>& required);

// This process's executable, from /proc; empty where that is not there.
std::filesystem::path RunningExecutable();

}  // namespace fg
