#pragma once

#include <set>
#include <string>

#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundOutput.h"

namespace fg {

// The sound output of a run without a sound device (headless runs, the server's verifier): it
// knows its bank's clips and their lengths, so the game times its sounds as it would when
// heard, and plays nothing.
class SilentSoundOutput final : public SoundOutput {
  public:
    explicit SilentSoundOutput(SoundBank bank) : bank_(std::move(bank)) {}

    std::optional<double> ClipDuration(std::string_view clip) override;
    VoiceId Play(std::string_view, float, bool) override { return kNoVoice; }
    void Stop(VoiceId) override {}
    bool IsPlaying(VoiceId) const override { return false; }
    void SetVolume(VoiceId, float) override {}

  private:
    SoundBank bank_;
    std::set<std::string, std::less<>> reportedUnknown_;
};

}  // namespace fg
