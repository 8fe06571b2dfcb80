#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/NoteList.h"
#include "platform/audio/Song.h"

namespace fg {

// One sounding note of a song's loop, in the order the loop is mixed: track by track, each
// track's notes in time. Mixing in this order keeps every renderer's sums identical.
struct ScheduledNote {
    std::size_t track = 0;
    std::size_t startFrame = 0;  // from the loop's start; may equal the loop's length
    NoteEvent note;
    float seconds = 0;  // written length
    std::uint32_t seed = 0;
};

double FramesPerBeat(const Song& song);
std::size_t SongFrames(const Song& song);

// Every note of one loop. A track whose notes cannot be read is left out with a message on
// stderr.
std::vector<ScheduledNote> ScheduleSong(const Song& song);

// All pitches of a note, from its start to the end of its longest release.
std::vector<float> RenderScheduledNote(const Instrument& instrument, const ScheduledNote& note);

}  // namespace fg
