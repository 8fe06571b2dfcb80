#include "platform/audio/SoundBank.h"

#include <utility>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "platform/audio/Sequencer.h"
#include "platform/audio/Synth.h"

namespace fg {

SoundBank::SoundBank(SoundTable sounds, SongTable songs)
    : sounds_(std::move(sounds)), songs_(std::move(songs)) {
    for (const auto& [name, song] : songs_) {
        if (sounds_.contains(name)) {
            fmt::print(stderr, "audio: '{}' names both a sound and a song; the sound is used\n",
                       name);
        }
    }
}

bool SoundBank::Contains(std::string_view name) const {
    return sounds_.contains(name) || songs_.contains(name);
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, recipe] : sounds_) {
        names.push_back(name);
    }
    for (const auto& [name, song] : songs_) {
        if (!sounds_.contains(name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<double> SoundBank::Duration(std::string_view name) const {
    if (auto sound = sounds_.find(name); sound != sounds_.end()) {
        return static_cast<double>(SoundFrames(sound->second)) / kSampleRate;
    }
    if (auto song = songs_.find(name); song != songs_.end()) {
        return static_cast<double>(SongFrames(song->second)) / kSampleRate;
    }
    return std::nullopt;
}

const PcmBuffer* SoundBank::Find(std::string_view name) {
    if (auto cached = cache_.find(name); cached != cache_.end()) {
        return &cached->second;
    }
    PcmBuffer pcm;
    if (auto sound = sounds_.find(name); sound != sounds_.end()) {
        pcm = RenderSound(sound->second);
    } else if (auto song = songs_.find(name); song != songs_.end()) {
        pcm = RenderSong(song->second);
    } else {
        fmt::print(stderr, "audio: no sound named '{}' (known: {})\n", name,
                   fmt::join(Names(), ", "));
        return nullptr;
    }
    return &cache_.emplace(std::string(name), std::move(pcm)).first->second;
}

void SoundBank::RenderAll() {
    for (const std::string& name : Names()) {
        Find(name);
    }
}

}  // namespace fg
