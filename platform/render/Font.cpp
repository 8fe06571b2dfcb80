/*
 * Opens a face through SDL_ttf and caches each glyph in two stages: its measurements when first
 * asked for, and its bitmap in the shared atlas only when it is to be drawn. Measuring text
 * therefore takes no atlas space.
 */
#include "platform/render/Font.h"

#include <algorithm>

#include "platform/util/Log.h"

namespace fg {

std::unique_ptr<Font> Font::Open(TextureAtlas& atlas, const std::string& file, int sizePx) {
    // Sizes below 1 are raised to 1, and the same value is stored so that EmSize agrees with the
    // opened face.
    TTF_Font* font = TTF_OpenFont(file.c_str(), std::max(1, sizePx));
    if (font == nullptr) {
        log::Warn("render: cannot open font {} at {} px: {}", file, sizePx, TTF_GetError());
        return nullptr;
    }
    return std::unique_ptr<Font>(new Font(atlas, font, std::max(1, sizePx)));
}

Font::~Font() {
    TTF_CloseFont(font_);
}

Font::Glyph& Font::Metrics(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) {
        return found->second;
    }
    // Inserted before measuring, so a code point whose metrics fail is cached with zero advance
    // and not tried again. References into an unordered_map survive later insertions.
    Glyph& glyph = glyphs_[codepoint];
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        glyph.advance = static_cast<float>(advance);
        // SDL_ttf widens the bitmap to the left for glyphs that overhang the pen position.
        glyph.offsetX = static_cast<float>(std::min(0, minX));
        glyph.blank = minX == maxX || minY == maxY;
    }
    return glyph;
}

const Font::Glyph& Font::Rendered(char32_t codepoint) {
    Glyph& glyph = Metrics(codepoint);
    if (glyph.rendered) {
        return glyph;
    }
    // Set before the attempt, so a glyph that fails to render or gets no atlas slot keeps its
    // advance, has no texture and is not retried.
    glyph.rendered = true;
    if (glyph.blank) {
        return glyph;
    }
    SurfacePtr surface(TTF_RenderGlyph32_Blended(font_, codepoint, SDL_Color{255, 255, 255, 255}));
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        return glyph;  // blank or unrenderable: advances but draws nothing
    }
    if (std::optional<TextureAtlas::Slot> slot = atlas_.Add(surface.get())) {
        glyph.texture = slot->texture;
        glyph.uv = slot->uv;
        glyph.width = surface->w;
        glyph.height = surface->h;
    }
    return glyph;
}

}  // namespace fg
