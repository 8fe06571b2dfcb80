/*
 * Packs glyph bitmaps into shared textures by filling shelves from left to right and from top to
 * bottom. Add tries the open shelf, then a new shelf, then a new page from NewPage, and uploads
 * the bitmap with a one-texel border. The shelf position describes only the last page, so earlier
 * pages take no more bitmaps but stay in pages_ for the slots that point to them.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/util/Log.h"

namespace fg {

bool GlyphAtlas::NewPage(int width, int height) {
    TexturePtr page(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      width, height));
    // Cleared once: a new texture's texels are undefined, and nothing should ever show them.
    const std::vector<Uint32> clear(static_cast<std::size_t>(width) * height, 0);
    // The page joins pages_ only once its texels are cleared, so after a failure the previous page
    // is still the current one.
    if (!page || SDL_UpdateTexture(page.get(), nullptr, clear.data(), width * 4) != 0) {
        log::Warn("render: no texture for glyphs ({}); text is skipped", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(page.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page.get(), SDL_ScaleModeLinear);
    pages_.push_back(std::move(page));
    pageWidth_ = width;
    pageHeight_ = height;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    return true;
}

GlyphAtlas::Slot GlyphAtlas::Add(SDL_Surface& bitmap) {
    if (bitmap.format->format != SDL_PIXELFORMAT_ARGB8888 || bitmap.w <= 0 || bitmap.h <= 0) {
        return {};
    }
    // The border adds one texel on each side: a 10x12 bitmap takes a 12x14 cell.
    const int w = bitmap.w + 2;
    const int h = bitmap.h + 2;
    if (shelfX_ + w > pageWidth_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    // After the step to a new shelf the width test still holds only for a bitmap wider than the
    // page; 600 texels need a cell of 602 and so a page 1024 wide.
    if (pages_.empty() || shelfX_ + w > pageWidth_ || shelfY_ + h > pageHeight_) {
        // A bitmap larger than a page gets a larger page. Powers of two keep every slot's edges
        // exact in texture coordinates.
        if (!NewPage(
                static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(kPageSize, w)))),
                static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(kPageSize, h)))))) {
            return {};
        }
    }
    std::vector<Uint32> padded(static_cast<std::size_t>(w) * h);
    if (SDL_LockSurface(&bitmap) != 0) {
        return {};
    }
    for (int y = 0; y < h; ++y) {
        // The first and last padded rows repeat the bitmap's own edge rows: with 12 rows, y = 0
        // and y = 1 both read row 0, and y = 13 reads row 11.
        const int row = std::clamp(y - 1, 0, bitmap.h - 1);
        const auto* source = reinterpret_cast<const Uint32*>(
            static_cast<const std::uint8_t*>(bitmap.pixels) + row * bitmap.pitch);
        Uint32* out = padded.data() + static_cast<std::size_t>(y) * w;
        out[0] = source[0];
        std::memcpy(out + 1, source, static_cast<std::size_t>(bitmap.w) * 4);
        out[w - 1] = source[bitmap.w - 1];
    }
    SDL_UnlockSurface(&bitmap);
    const SDL_Rect at{shelfX_, shelfY_, w, h};
    SDL_Texture* page = pages_.back().get();
    if (SDL_UpdateTexture(page, &at, padded.data(), w * 4) != 0) {
        return {};
    }
    // The shelf advances only after the upload succeeded, so a failed bitmap's place goes to the
    // next one.
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    const auto pw = static_cast<float>(pageWidth_);
    const auto ph = static_cast<float>(pageHeight_);
    return {page,
            {static_cast<float>(at.x + 1) / pw, static_cast<float>(at.y + 1) / ph,
             static_cast<float>(bitmap.w) / pw, static_cast<float>(bitmap.h) / ph}};
}

}  // namespace fg
