/*
 * Tracks one playback in two ways: by the device's voice while there is one, and otherwise by an
 * end time on the game clock, fixed when Play starts.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <optional>

#include "platform/core/World.h"

namespace fg {

void AudioSource::Play() {
    Stop();
    // A world without a sound output plays nothing; the output reports clips it lacks.
    SoundOutput* device = world().services().audio;
    const std::optional<double> duration =
        device != nullptr ? device->ClipDuration(clip) : std::nullopt;
    if (!duration) {
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    playing_ = true;
    looping_ = loop;
    endTime_ = time().time + *duration;
    device_ = device;
    // This may be kNoVoice while playing_ stays true. IsPlaying then goes by looping_ or endTime_:
    // a 2 s clip begun at 10 counts as playing until 12.
    voice_ = device->Play(clip, volume, loop);
}

void AudioSource::Stop() {
    if (voice_ != kNoVoice) {
        device_->Stop(voice_);
        voice_ = kNoVoice;
    }
    playing_ = false;
}

bool AudioSource::IsPlaying() const {
    if (!playing_) {
        return false;
    }
    if (voice_ != kNoVoice) {
        return device_->IsPlaying(voice_);
    }
    return looping_ || time().time < endTime_;
}

void AudioSource::SetVolume(float newVolume) {
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    if (voice_ != kNoVoice) {
        device_->SetVolume(voice_, volume);
    }
}

}  // namespace fg
