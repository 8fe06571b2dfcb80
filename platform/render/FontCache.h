#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/FontWeight.h"
#include "platform/render/TextureAtlas.h"

namespace fg {

// Opens the game's Quicksand faces on demand, one Font per (weight, pixel size). The system copy
// from the fonts-quicksand package is preferred, then one under <assetRoot>/fonts/. A missing
// face is reported once; Get then returns null and callers skip the text.
class FontCache {
  public:
    FontCache(SDL_Renderer* renderer, std::string assetRoot);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    Font* Get(FontWeight weight, int sizePx);

    // Files tried for a weight, in order.
    std::vector<std::string> Candidates(FontWeight weight) const;

  private:
    std::string assetRoot_;
    bool ttfReady_ = false;
    std::map<FontWeight, std::string> files_;  // resolved path, empty when none was found
    TextureAtlas atlas_;
    std::map<std::pair<FontWeight, int>, std::unique_ptr<Font>> fonts_;
};

}  // namespace fg
