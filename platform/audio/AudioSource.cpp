#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <optional>

#include "platform/audio/GameSounds.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// Worlds without a device (tools, tests) still time the game's own clips.
std::optional<double> UnwiredClipDuration(std::string_view clip) {
    static const SoundBank bank = MakeGameSoundBank();
    return bank.Duration(clip);
}

}  // namespace

void AudioSource::Play() {
    Stop();
    SoundOutput* device = world().services().audio;
    const std::optional<double> duration =
        device != nullptr ? device->ClipDuration(clip) : UnwiredClipDuration(clip);
    if (!duration) {
        if (device == nullptr && !reportedUnknown_) {
            reportedUnknown_ = true;
            log::Warn("audio: no clip named '{}' on '{}'", clip, gameObject().name());
        }
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    playing_ = true;
    looping_ = loop;
    endTime_ = time().time + *duration;
    if (device != nullptr) {
        device_ = device;
        voice_ = device->Play(clip, volume, loop);
    }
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
