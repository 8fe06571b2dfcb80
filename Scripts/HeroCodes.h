#pragma once

#include <array>
#include <string_view>

namespace fg::HeroCodes {

// A hero code names the hero's skin in the skeletal animations and is what the profile, the
// score rows and the leaderboard store.
inline constexpr std::string_view kBase = "ib";  // always available
inline constexpr std::string_view kCat = "ib_cat";
inline constexpr std::string_view kRabbit = "ib_rabbit";
inline constexpr std::string_view kFrog = "ib_frog";
inline constexpr std::string_view kNinja = "ib_ninja";
inline constexpr std::string_view kTrop = "ib_trop";
inline constexpr std::string_view kSpider = "ib_spider";
inline constexpr std::string_view kCyclops = "ib_cyclops";
inline constexpr std::string_view kMecha = "ib_mecha";
inline constexpr std::string_view kGhost = "ib_ghost";

// The heroes a quest unlocks, in the order the quests are checked.
inline constexpr std::array<std::string_view, 9> kUnlockable = {
    kCat, kRabbit, kFrog, kNinja, kTrop, kSpider, kCyclops, kMecha, kGhost};

}  // namespace fg::HeroCodes
