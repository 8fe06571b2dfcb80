#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Adsr.h"
#include "platform/audio/Glide.h"
#include "platform/audio/Layer.h"
#include "platform/audio/Oscillator.h"

namespace fg {

// One oscillator of an instrument, tuned to `ratio` times the played note.
struct Partial {
    Waveform wave = Waveform::Sine;
    float ratio = 1;
    float gain = 1;
    Adsr envelope{};
};

struct Instrument {
    std::vector<Partial> partials;
    Glide lowPass{};  // swept over each note, so a pluck can darken as it rings
    Glide highPass{};
    float legato = 0.9f;  // share of a note's written length held before its release
};

struct Track {
    std::string name;
    Instrument instrument;
    std::string notes;  // see ParseNoteList; repeats until the song ends
    float gain = 1;
    float pan = 0;   // -1 left .. 1 right
    float echo = 0;  // how much of the track is sent to the song's echo
};

// A loop of `beats` beats. Its last notes ring on into its first bars, so it repeats seamlessly.
struct Song {
    float bpm = 100;
    float beats = 64;
    std::vector<Track> tracks;
    Echo echo{};
    float drive = 0.5f;
    float volume = 0.6f;
    std::uint32_t seed = 1;
};

}  // namespace fg
