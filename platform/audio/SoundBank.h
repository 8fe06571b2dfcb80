#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/Song.h"
#include "platform/audio/SoundRecipe.h"

namespace fg {

// Named one-shot sounds and looping songs, kept as recipes: nothing is synthesised until asked.
class SoundBank {
  public:
    using SoundTable = std::map<std::string, SoundRecipe, std::less<>>;
    using SongTable = std::map<std::string, Song, std::less<>>;

    SoundBank(SoundTable sounds, SongTable songs);

    bool Contains(std::string_view name) const;
    bool IsSong(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Length in seconds, known without synthesising; nothing for an unknown name.
    std::optional<double> Duration(std::string_view name) const;

    // The song of that name; null for an unknown name or a sound. Valid as long as the bank.
    const Song* FindSong(std::string_view name) const;

    // Synthesises a clip (mono for sounds, stereo for songs); nothing for an unknown name.
    std::optional<PcmBuffer> Render(std::string_view name) const;

  private:
    SoundTable sounds_;
    SongTable songs_;
};

}  // namespace fg
