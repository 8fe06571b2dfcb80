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

// Named sounds and songs, synthesised on first use and kept. Main thread only.
class SoundBank {
public:
    using SoundTable = std::map<std::string, SoundRecipe, std::less<>>;
    using SongTable = std::map<std::string, Song, std::less<>>;

    SoundBank(SoundTable sounds, SongTable songs);

    bool Contains(std::string_view name) const;
    std::vector<std::string> Names() const;

    // Length in seconds, known without synthesising; nothing for an unknown name.
    std::optional<double> Duration(std::string_view name) const;

    // The samples of a clip, rendered now if not yet cached. Unknown names give nullptr and a
    // message on stderr. Pointers stay valid for the bank's life.
    const PcmBuffer* Find(std::string_view name);

    // Renders everything not yet cached, so no later Find stalls a frame.
    void RenderAll();

private:
    SoundTable sounds_;
    SongTable songs_;
    std::map<std::string, PcmBuffer, std::less<>> cache_;
};

}  // namespace fg
