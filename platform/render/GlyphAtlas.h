#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/render/SdlHandles.h"

namespace fg {

// The glyph bitmaps of every font packed side by side into a few shared textures, so the text of
// a frame draws from one texture in long runs instead of switching texture at every glyph. A
// software GL keeps tens of kilobytes of state per draw until the frame is shown: a panel of
// text drawn glyph by glyph cost it megabytes.
class GlyphAtlas {
  public:
    struct Slot {
        SDL_Texture* texture = nullptr;  // null when the bitmap could not be kept
        SDL_FRect uv{};                  // the bitmap's texels within the page, 0..1
    };

    explicit GlyphAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Copies an ARGB8888 bitmap in with its edge texels repeated once around it, so filtering
    // at its border reads what a texture of its own, clamped at the edge, would read.
    Slot Add(SDL_Surface& bitmap);

    int Pages() const { return static_cast<int>(pages_.size()); }
    static constexpr int kPageSize = 512;  // 1 MB; the game's text fits in one

  private:
    bool NewPage(int width, int height);

    SDL_Renderer* renderer_;
    std::vector<TexturePtr> pages_;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    // Bitmaps fill the last page in shelves, left to right, each shelf as tall as its tallest.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

}  // namespace fg
