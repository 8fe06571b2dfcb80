/*
 * Answers lookups by name from two ordered tables filled at construction, one of sounds and one of
 * songs. Where both hold a name the sound wins: lookups try the sound table first and treat the
 * song as absent. Lengths come from frame counts alone, while Render synthesises its samples anew
 * on each call.
 */
#include "platform/audio/SoundBank.h"

#include <utility>

#include "platform/audio/Sequencer.h"
#include "platform/audio/Synth.h"
#include "platform/util/Log.h"

namespace fg {

SoundBank::SoundBank(SoundTable sounds, SongTable songs)
    : sounds_(std::move(sounds)), songs_(std::move(songs)) {
    for (const auto& [name, song] : songs_) {
        if (sounds_.contains(name)) {
            log::Warn("audio: '{}' names both a sound and a song; the sound is used", name);
        }
    }
}

bool SoundBank::Contains(std::string_view name) const {
    return sounds_.contains(name) || songs_.contains(name);
}

bool SoundBank::IsSong(std::string_view name) const {
    return !sounds_.contains(name) && songs_.contains(name);
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, recipe] : sounds_) {
        names.push_back(name);
    }
    for (const auto& [name, song] : songs_) {
        // Skipping shadowed songs keeps names unique: sounds {a, b} and songs {b, c} give a, b, c.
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

const Song* SoundBank::FindSong(std::string_view name) const {
    if (!IsSong(name)) {
        return nullptr;
    }
    // IsSong has proved the key present, so find cannot return end() here.
    return &songs_.find(name)->second;
}

std::optional<PcmBuffer> SoundBank::Render(std::string_view name) const {
    if (auto sound = sounds_.find(name); sound != sounds_.end()) {
        return RenderSound(sound->second);
    }
    if (auto song = songs_.find(name); song != songs_.end()) {
        return RenderSong(song->second);
    }
    return std::nullopt;
}

}  // namespace fg
