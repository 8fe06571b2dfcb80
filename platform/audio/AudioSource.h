#pragma once

#include <string>

#include "platform/audio/SoundOutput.h"
#include "platform/core/Component.h"

namespace fg {

// Plays one clip through the world's sound output from a scene object. When nothing can be heard (a
// silent device, none wired into the world, or no free channel) IsPlaying still follows the
// clip's length in scaled game time, so logic that waits for a sound to end behaves the same.
// Switching the source or its object off stops it.
class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1;  // 0..1
    bool loop = false;

    AudioSource() = default;
    explicit AudioSource(std::string clipName, float clipVolume = 1, bool looped = false)
        : clip(std::move(clipName)), volume(clipVolume), loop(looped) {}

    // Starts `clip` from the beginning, cutting short what this source was playing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float newVolume);

  protected:
    void OnDisabled() override { Stop(); }

  private:
    SoundOutput* device_ = nullptr;  // the one playing voice_
    VoiceId voice_ = kNoVoice;
    bool playing_ = false;
    bool looping_ = false;
    double endTime_ = 0;  // on the scaled game clock
};

}  // namespace fg
