#pragma once

#include "platform/audio/SoundBank.h"

namespace fg {

// The game's one-shot effects: "throw", "hit", "fortHit", "blast", "click", "step_light",
// "step_heavy", "freeze", "poison", "levelUp", "summon" and "coin".
SoundBank::SoundTable GameSoundEffects();

// The game's looping music: "theme" for play and "menuTheme" for the menus.
SoundBank::SongTable GameSongs();

SoundBank MakeGameSoundBank();

}  // namespace fg
