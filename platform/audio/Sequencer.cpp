/*
 * Renders a whole loop at once: each scheduled note is added to a stereo mix and, scaled by its
 * track's echo, to a mono send; the echo is mixed in before the conversion to PCM.
 */
#include "platform/audio/Sequencer.h"

#include "platform/audio/MixBuffer.h"

namespace fg {

PcmBuffer RenderSong(const Song& song) {
    const std::size_t frames = SongFrames(song);
    MixBuffer mix(2, frames, true);
    MixBuffer echoSend(1, frames, true);
    for (const ScheduledNote& note : ScheduleSong(song)) {
        const Track& track = song.tracks[note.track];
        const std::vector<float> samples = RenderScheduledNote(track.instrument, note);
        mix.Add(samples, note.startFrame, track.gain, track.pan);
        echoSend.Add(samples, note.startFrame, track.gain * track.echo, 0);
    }
    mix.AddEcho(echoSend.Mono(), song.echo);
    return mix.ToPcm(song.drive, song.volume);
}

}  // namespace fg
