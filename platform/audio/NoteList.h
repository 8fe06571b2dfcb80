#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fg {

// One step of a track: the pitches sounding together (none for a rest) and its length in beats.
struct NoteEvent {
    std::vector<float> hz;
    float beats = 1;
};

// Reads a track written as text, e.g. "E5:1.5 D5:0.5 | C4+E4+G4:4 r:2". A note is a letter A-G,
// an optional # or b, and an octave (A4 is 440 Hz); '+' stacks a chord, ":beats" sets the length
// (1 beat if left out), "r" rests and '|' marks a bar for the reader. On a mistake it returns
// nothing and says which token is wrong in `error`.
std::optional<std::vector<NoteEvent>> ParseNoteList(std::string_view text, std::string& error);

float TotalBeats(const std::vector<NoteEvent>& notes);

}  // namespace fg
