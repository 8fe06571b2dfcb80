#pragma once

#include <string_view>

namespace fg::app {

// The game's name where the engine needs one: its folder under the player's data, cache and
// config directories, and the start of its messages on stderr.
inline constexpr std::string_view kProgramName = "floeguard";

}  // namespace fg::app
