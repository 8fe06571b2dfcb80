#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "platform/render/SdlHandles.h"

namespace fg {

// Small bitmaps (glyphs, small pictures) packed into shared textures, so neighbours in drawing
// order that come from one page are one draw call: for a software rasteriser each change of
// texture costs about as much as filling a small bitmap's pixels many times over. Each bitmap is
// framed by a copy of its own edge, so filtering at its border reads what clamping a texture of
// its own would.
class TextureAtlas {
  public:
    struct Slot {
        SDL_Texture* texture = nullptr;
        SDL_FRect uv;  // the bitmap's corners in texture coordinates
    };

    // Pages keep texels in `format` (32 bits each): that of the bitmaps added, so that the
    // software renderer blends them as it blends a texture made from the bitmap itself.
    TextureAtlas(SDL_Renderer* renderer, Uint32 format) : renderer_(renderer), format_(format) {}

    // Copies the bitmap into a page; nullopt (after a message) when no texture can take it.
    std::optional<Slot> Add(SDL_Surface* bitmap);

  private:
    struct Page {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        int shelfX = 0;       // where the next bitmap goes on the open shelf
        int shelfY = 0;       // top of the open shelf
        int shelfHeight = 0;  // tallest bitmap on it
    };

    // Top-left corner of a free w x h area, opening a shelf or a page as needed.
    std::optional<SDL_Point> Reserve(Page& page, int w, int h);
    Page* OpenPage(int w, int h);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::vector<Page> pages_;
};

}  // namespace fg
