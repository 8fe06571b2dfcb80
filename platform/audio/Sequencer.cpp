#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "platform/audio/MixBuffer.h"
#include "platform/audio/NoteList.h"
#include "platform/audio/Synth.h"

namespace fg {

namespace {

double FramesPerBeat(const Song& song) {
    return kSampleRate * 60.0 / song.bpm;
}

// All pitches of one note event, summed into `out` from frame 0.
void RenderNote(const Instrument& instrument, const NoteEvent& note, float seconds,
                std::uint32_t seed, std::vector<float>& out) {
    const float held = seconds * instrument.legato;
    float longest = 0;
    for (const Partial& partial : instrument.partials) {
        longest = std::max(longest, held + partial.envelope.release);
    }
    out.assign(SecondsToFrames(longest), 0.0f);
    // Chords get quieter per note so a triad is not three times as loud as a single note.
    const float chordGain = 1 / std::sqrt(static_cast<float>(note.hz.size()));
    for (float hz : note.hz) {
        for (const Partial& partial : instrument.partials) {
            Layer layer{.wave = partial.wave,
                        .pitch = {hz * partial.ratio},
                        .length = held + partial.envelope.release,
                        .envelope = partial.envelope,
                        .gain = partial.gain * chordGain,
                        .lowPass = instrument.lowPass,
                        .highPass = instrument.highPass};
            RenderLayer(layer, seed++,
                        std::span<float>(out).first(std::min(out.size(), LayerFrames(layer))));
        }
    }
}

}  // namespace

std::size_t SongFrames(const Song& song) {
    return song.bpm > 0 ? static_cast<std::size_t>(std::lround(song.beats * FramesPerBeat(song)))
                        : 0;
}

PcmBuffer RenderSong(const Song& song) {
    const std::size_t frames = SongFrames(song);
    MixBuffer mix(2, frames, true);
    MixBuffer echoSend(1, frames, true);
    std::vector<float> noteSamples;
    std::uint32_t seed = song.seed;
    for (const Track& track : song.tracks) {
        std::string error;
        const auto notes = ParseNoteList(track.notes, error);
        if (!notes) {
            fmt::print(stderr, "audio: track '{}' left out of the song: {}\n", track.name, error);
            continue;
        }
        if (TotalBeats(*notes) <= 0 || frames == 0) {
            continue;
        }
        double beat = 0;
        while (beat < song.beats) {
            for (const NoteEvent& note : *notes) {
                if (beat >= song.beats) {
                    break;
                }
                if (!note.hz.empty()) {
                    const float seconds = static_cast<float>(note.beats * 60.0 / song.bpm);
                    RenderNote(track.instrument, note, seconds, seed, noteSamples);
                    const auto start =
                        static_cast<std::size_t>(std::lround(beat * FramesPerBeat(song)));
                    mix.Add(noteSamples, start, track.gain, track.pan);
                    echoSend.Add(noteSamples, start, track.gain * track.echo, 0);
                }
                seed += 7919;
                beat += note.beats;
            }
        }
    }
    mix.AddEcho(echoSend.Mono(), song.echo);
    return mix.ToPcm(song.drive, song.volume);
}

}  // namespace fg
