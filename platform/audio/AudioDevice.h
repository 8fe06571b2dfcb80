#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SongFeed.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundOutput.h"

struct Mix_Chunk;

namespace fg {

// Background: silent until OpenInBackground(), which opens the speakers on a worker thread.
enum class AudioOutput { Speakers, Silent, Background };

// The process's sound output, on SDL_mixer. The channels are mixed in floating point and the
// master passes a limiter, so overlapping sounds never clip. Without an output device (the dummy
// driver, a failed open, or AudioOutput::Silent) it stays silent: audible() is false and every call
// does nothing. Sound effects are synthesised from the bank on first use and kept; songs are never
// held whole: each playing is synthesised a second ahead on a worker thread (MusicSynth) and
// starts, from its beginning, once that is ready; until then its channel plays silence and
// counts as playing. With AudioOutput::Background the output opens on a worker thread (finding a
// device can take a tenth of a second) while the rest of a start goes on; songs asked for
// meanwhile start once it is open, effects meanwhile are not heard. It must outlive every World
// that refers to it. Main thread only.
class AudioDevice final : public SoundOutput {
  public:
    explicit AudioDevice(SoundBank bank, AudioOutput output = AudioOutput::Speakers);
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    bool audible() const { return open_; }

    // With AudioOutput::Background, starts opening the speakers on a worker thread; once only.
    void OpenInBackground();
    // Takes the output over once the worker has opened it (never waits for it) and starts the
    // songs asked for meanwhile; true when that happened now. Called once a frame.
    bool AdoptOpenedOutput();

    std::optional<double> ClipDuration(std::string_view clip) override;

    // Starts a clip at `volume` (0..1), repeating seamlessly if `loop`. Songs follow the music
    // level, everything else the sound level. kNoVoice when silent, when the clip is unknown or
    // when every channel is busy.
    VoiceId Play(std::string_view clip, float volume, bool loop) override;
    // Fades out over a few milliseconds rather than cutting, which would click.
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    // Background music, one song at a time and looped; a new song crossfades from the old one.
    // Asking for the song already playing changes nothing.
    void PlayMusic(std::string_view song);
    void StopMusic();
    // The song asked for last, even when silent; empty after StopMusic.
    const std::string& music() const { return music_; }

    // Master levels from the settings, 0..1, applied to the playing voices at once.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);

    // Synthesises every sound effect now, e.g. behind a loading screen, so no later Play stalls a
    // frame. Songs need nothing: they are made while they play.
    void Preload();

  private:
    // An output that opened: the format it plays in, and whether the limiter can work on it.
    struct OpenedOutput {
        DeviceFormat format;
        bool limited = false;
    };
    // A song asked for while the output was still opening.
    struct WaitingSong {
        VoiceId voice;
        std::string clip;
        float volume;
        bool loop;
    };

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct Channel {
        VoiceId voice = kNoVoice;
        float volume = 1;
        bool music = false;
    };

    static std::optional<OpenedOutput> OpenOutput();
    void Adopt(const OpenedOutput& output);
    bool ReportIfUnknown(std::string_view clip);
    Mix_Chunk* Chunk(std::string_view clip);
    std::vector<WaitingSong>::iterator Waiting(VoiceId voice);
    int FreeEffectChannel() const;
    int ChannelOf(VoiceId voice) const;
    // Plays `chunk`, or with `song` the song on a silent looping chunk that carries its feed.
    // A voice id given in `settings` is kept, else the next one is taken.
    VoiceId Start(int channel, Mix_Chunk* chunk, Channel settings, bool loop, int fadeInMs,
                  const Song* song = nullptr);
    // A song played once to its end leaves its channel free, though the carrier still runs.
    bool SongFinished(int channel) const;
    // Stops the song on `channel`, if any, and drops its feed.
    void EndSong(int channel);
    void ApplyVolume(int channel);
    // SDL_mixer's post-mix hook, on the audio thread: the limiter is touched only there.
    static void LimitMix(void* device, std::uint8_t* stream, int bytes);

    SoundBank bank_;
    bool open_ = false;
    std::map<std::string, ChunkPtr, std::less<>> chunks_;  // null where a clip failed to load
    std::set<std::string, std::less<>> reportedUnknown_;
    std::vector<Channel> channels_;
    VoiceId nextVoice_ = 1;
    float soundVolume_ = 1;
    float musicVolume_ = 1;
    std::string music_;
    int musicChannel_ = 0;  // which of the two music channels carries the current song
    std::optional<Limiter> limiter_;
    std::vector<float> silence_;  // what a song's channel plays under its feed
    ChunkPtr carrier_;
    std::vector<std::shared_ptr<SongFeed>> feeds_;  // by channel, while a song plays there
    std::unique_ptr<MusicSynth> synth_;
    bool background_ = false;
    std::future<std::optional<OpenedOutput>> opening_;
    std::vector<WaitingSong> waiting_;
};

}  // namespace fg
