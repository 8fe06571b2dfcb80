/*
 * Packs bitmaps into large textures shelf by shelf and reports where each one landed. Add converts
 * a bitmap to the atlas format, asks Reserve for room on the newest page, falls back to OpenPage
 * when there is none, and uploads the framed pixels. Earlier pages are not tried again. Returned
 * slots hold plain pointers to textures the pages own, so they are valid only while the atlas
 * exists.
 */
#include "platform/render/TextureAtlas.h"

#include <algorithm>

#include "platform/util/Log.h"

namespace fg {
namespace {

// Large enough for every glyph of a screen's text or a few dozen small pictures; a bigger
// bitmap gets a page of its own size.
constexpr int kPageSize = 1024;
constexpr int kBorder = 1;

// The bitmap (32 bits a texel) with its edge rows and columns repeated once around it.
std::vector<Uint32> Framed(SDL_Surface* argb) {
    int w = argb->w, h = argb->h;
    int framedW = w + 2 * kBorder;
    std::vector<Uint32> pixels(static_cast<std::size_t>(framedW) * (h + 2 * kBorder));
    for (int y = 0; y < h + 2 * kBorder; ++y) {
        // Positions in the frame are clamped to the nearest source row, as columns are below: a
        // bitmap 3 wide reads columns 0, 0, 1, 2, 2.
        int sourceY = std::clamp(y - kBorder, 0, h - 1);
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          sourceY * argb->pitch);
        for (int x = 0; x < framedW; ++x) {
            pixels[static_cast<std::size_t>(y) * framedW + x] =
                row[std::clamp(x - kBorder, 0, w - 1)];
        }
    }
    return pixels;
}

}  // namespace

std::optional<SDL_Point> TextureAtlas::Reserve(Page& page, int w, int h) {
    // On a 1024 page with shelfX at 1000, a width of 40 does not fit, so a new shelf starts below
    // the tallest bitmap of the current one.
    if (page.shelfX + w > page.width) {
        page.shelfY += page.shelfHeight;
        page.shelfX = 0;
        page.shelfHeight = 0;
    }
    if (w > page.width || page.shelfY + h > page.height) {
        return std::nullopt;
    }
    SDL_Point at{page.shelfX, page.shelfY};
    page.shelfX += w;
    page.shelfHeight = std::max(page.shelfHeight, h);
    return at;
}

TextureAtlas::Page* TextureAtlas::OpenPage(int w, int h) {
    Page page;
    // A page is never smaller than the request, so the Reserve that follows finds room: 1500 x 20
    // gets a 1500 x 1024 page.
    page.width = std::max(kPageSize, w);
    page.height = std::max(kPageSize, h);
    page.texture.reset(
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, page.width, page.height));
    if (!page.texture) {
        log::Warn("render: cannot make a {}x{} atlas page: {}", page.width, page.height,
                  SDL_GetError());
        return nullptr;
    }
    // Unused texels stay transparent: a scaled bitmap's filter never reaches past its frame.
    std::vector<Uint32> clear(static_cast<std::size_t>(page.width) * page.height, 0);
    SDL_UpdateTexture(page.texture.get(), nullptr, clear.data(), page.width * 4);
    SDL_SetTextureBlendMode(page.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(page.texture.get(), SDL_ScaleModeLinear);
    pages_.push_back(std::move(page));
    // Points into pages_, so it holds only until the next page is added.
    return &pages_.back();
}

std::optional<TextureAtlas::Slot> TextureAtlas::Add(SDL_Surface* bitmap) {
    SurfacePtr argb(SDL_ConvertSurfaceFormat(bitmap, format_, 0));
    if (!argb) {
        log::Warn("render: cannot convert a bitmap for the atlas: {}", SDL_GetError());
        return std::nullopt;
    }
    int w = argb->w + 2 * kBorder, h = argb->h + 2 * kBorder;
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    std::optional<SDL_Point> at = page ? Reserve(*page, w, h) : std::nullopt;
    if (!at) {
        page = OpenPage(w, h);
        at = page ? Reserve(*page, w, h) : std::nullopt;
    }
    if (!at) {
        return std::nullopt;
    }
    std::vector<Uint32> pixels = Framed(argb.get());
    SDL_Rect area{at->x, at->y, w, h};
    if (SDL_UpdateTexture(page->texture.get(), &area, pixels.data(), w * 4) != 0) {
        log::Warn("render: cannot copy a bitmap into its atlas page: {}", SDL_GetError());
        return std::nullopt;
    }
    auto pageW = static_cast<float>(page->width), pageH = static_cast<float>(page->height);
    // The slot leaves the frame out: a bitmap 30 wide at x 0 reserves 32, and on a 1024 page its
    // uv starts at 1 / 1024 and spans 30 / 1024.
    return Slot{
        page->texture.get(),
        {static_cast<float>(at->x + kBorder) / pageW, static_cast<float>(at->y + kBorder) / pageH,
         static_cast<float>(argb->w) / pageW, static_cast<float>(argb->h) / pageH}};
}

}  // namespace fg
