#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fg {

// One playing of a clip. Ids are never reused, so a stale id cannot touch a later sound.
using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

// Where a world's sounds go: the window's sound device, or nowhere in a headless run. Scene
// objects play through it (AudioSource); it must outlive every World that refers to it. Main
// thread only.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Length of a clip in seconds. An unknown name gets nothing, and one message on stderr
    // however often it is asked for.
    virtual std::optional<double> ClipDuration(std::string_view clip) = 0;

    // Starts a clip at `volume` (0..1), repeating seamlessly if `loop`. kNoVoice when nothing
    // can be heard, when the clip is unknown or when every channel is busy.
    virtual VoiceId Play(std::string_view clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
};

}  // namespace fg
