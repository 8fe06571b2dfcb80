#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/AssetRoot.h"

namespace fg::app {

// The variable that names another asset root, like --assets.
inline constexpr const char* kAssetsVariable = "FLOEGUARD_ASSETS";

// What a run cannot do without: every skeleton the scenes build and the art folder.
std::vector<std::string> RequiredGameAssets();

// The game's art and skeletons: --assets (`flag`), else $FLOEGUARD_ASSETS, else for a program in
// its build tree the source tree's assets/, else the installed share/PROGRAM/assets beside the
// program's bin/ (share/floeguard/assets for the game). The game and the server's verifier both
// start only on a complete root.
AssetRoot FindGameAssets(const std::filesystem::path& flag);

}  // namespace fg::app
