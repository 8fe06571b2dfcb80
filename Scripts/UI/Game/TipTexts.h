/*
 * Holds the tip texts and their pictures as two constant arrays matched by index. Neighbouring
 * string literals join into one tip, so a comma lost between two tips would merge them and leave
 * the last entry empty without a compile error.
 */
#pragma once

#include <array>
#include <string_view>

namespace fg {

// The tip card's tips; entry i of each list belongs together.
inline constexpr std::array<std::string_view, 6> kTipTexts{
    "Hold your finger on the field: your hero keeps throwing at that point for as long as you "
    "hold.",
    "Aim ahead of a moving enemy. A snowball needs a moment to land, and the enemy keeps walking.",
    "Armoured bears turn snowballs away until their armour breaks. Keep hitting: every blocked "
    "throw wears it down.",
    "Frog bombers blow up at the wall and hurt the fort. Kill them early: one that falls on the "
    "field blasts the enemies around it.",
    "Melee defenders hold the guard wall: while one stands, walkers stop there and fight it "
    "instead of the fort.",
    "Fallen enemies sometimes drop a token. Each token is a reroll: deal new perk cards when none "
    "fits your run.",
};

// Indices start at 0 and file names at 1: tip_4 at index 3 goes with the frog bombers.
inline constexpr std::array<std::string_view, 6> kTipPictures{
    "art/ui/tips/tip_1.svg", "art/ui/tips/tip_2.svg", "art/ui/tips/tip_3.svg",
    "art/ui/tips/tip_4.svg", "art/ui/tips/tip_5.svg", "art/ui/tips/tip_6.svg",
};

}  // namespace fg
