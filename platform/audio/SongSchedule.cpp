/*
 * Lays out a song's loop as a list of timed notes and synthesises any one of them on demand.
 * ScheduleSong repeats each track's parsed notes until the song's beats are filled, and fixes a
 * start frame and a noise seed for each note. RenderScheduledNote depends only on its arguments,
 * so a scheduled note can be rendered at any time and in any order.
 */
#include "platform/audio/SongSchedule.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Synth.h"
#include "platform/util/Log.h"

namespace fg {

double FramesPerBeat(const Song& song) {
    return kSampleRate * 60.0 / song.bpm;
}

std::size_t SongFrames(const Song& song) {
    return song.bpm > 0 ? static_cast<std::size_t>(std::lround(song.beats * FramesPerBeat(song)))
                        : 0;
}

std::vector<ScheduledNote> ScheduleSong(const Song& song) {
    std::vector<ScheduledNote> schedule;
    const std::size_t frames = SongFrames(song);
    std::uint32_t seed = song.seed;
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const Track& track = song.tracks[t];
        std::string error;
        const auto notes = ParseNoteList(track.notes, error);
        if (!notes) {
            log::Warn("audio: track '{}' left out of the song: {}", track.name, error);
            continue;
        }
        // An empty list would never advance the beat, and the loop below would not end.
        if (TotalBeats(*notes) <= 0 || frames == 0) {
            continue;
        }
        double beat = 0;
        // The last repeat is cut short, but a note that starts in time keeps its full length.
        // Three one-beat notes in an 8-beat song play twice, then only the first two play again.
        while (beat < song.beats) {
            for (const NoteEvent& note : *notes) {
                if (beat >= song.beats) {
                    break;
                }
                if (!note.hz.empty()) {
                    schedule.push_back({.track = t,
                                        .startFrame = static_cast<std::size_t>(
                                            std::lround(beat * FramesPerBeat(song))),
                                        .note = note,
                                        .seconds = static_cast<float>(note.beats * 60.0 / song.bpm),
                                        .seed = seed});
                }
                // Rests advance the seed as well, so turning a note into a rest leaves the noise
                // of later notes unchanged. The wide step leaves room for the consecutive seeds
                // that RenderScheduledNote gives to a note's layers.
                seed += 7919;
                beat += note.beats;
            }
        }
    }
    return schedule;
}

std::vector<float> RenderScheduledNote(const Instrument& instrument, const ScheduledNote& note) {
    // The release comes on top of the held time. Two beats at 100 bpm last 1.2 s; with a legato of
    // 0.9 the note is held for 1.08 s, and a 0.3 s release makes it 1.38 s.
    const float held = note.seconds * instrument.legato;
    float longest = 0;
    for (const Partial& partial : instrument.partials) {
        longest = std::max(longest, held + partial.envelope.release);
    }
    std::vector<float> out(SecondsToFrames(longest), 0.0f);
    // Chords get quieter per note so a triad is not three times as loud as a single note.
    const float chordGain = 1 / std::sqrt(static_cast<float>(note.note.hz.size()));
    std::uint32_t seed = note.seed;
    for (float hz : note.note.hz) {
        for (const Partial& partial : instrument.partials) {
            Layer layer{.wave = partial.wave,
                        .pitch = {hz * partial.ratio},
                        .length = held + partial.envelope.release,
                        .envelope = partial.envelope,
                        .gain = partial.gain * chordGain,
                        .lowPass = instrument.lowPass,
                        .highPass = instrument.highPass};
            // Layers share one buffer sized for the longest partial. The min keeps the span inside
            // it, since first() must not be asked for more than there is.
            RenderLayer(layer, seed++,
                        std::span<float>(out).first(std::min(out.size(), LayerFrames(layer))));
        }
    }
    return out;
}

}  // namespace fg
