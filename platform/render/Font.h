#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/GlyphMetrics.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/TextureAtlas.h"

namespace fg {

// One TrueType face at one pixel size. Glyphs are rendered one at a time in white (tinted by
// vertex colour when drawn) into the shared atlas, so text layout stays ours.
class Font : public GlyphMetrics {
  public:
    struct Glyph {
        float advance = 0;
        float offsetX = 0;  // where the bitmap's left edge sits relative to the pen
        int width = 0;
        int height = 0;
        SDL_Texture* texture = nullptr;  // the atlas page; null for blank glyphs (spaces)
        SDL_FRect uv{};                  // where in it, in texture coordinates
        bool blank = false;              // no ink, e.g. a space: advances but draws nothing
        bool rendered = false;
    };

    // Null (after a message) when the file can't be opened as a font.
    static std::unique_ptr<Font> Open(TextureAtlas& atlas, const std::string& file, int sizePx);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float EmSize() const override { return static_cast<float>(sizePx_); }
    float LineHeight() const override { return static_cast<float>(TTF_FontLineSkip(font_)); }
    float Advance(char32_t codepoint) override { return Metrics(codepoint).advance; }
    // Height of a glyph bitmap; every glyph bitmap starts at the line's top.
    float BitmapHeight() const { return static_cast<float>(TTF_FontHeight(font_)); }

    // The glyph with its bitmap rendered.
    const Glyph& Rendered(char32_t codepoint);

  private:
    Font(TextureAtlas& atlas, TTF_Font* font, int sizePx)
        : atlas_(atlas), font_(font), sizePx_(sizePx) {}
    Glyph& Metrics(char32_t codepoint);

    TextureAtlas& atlas_;
    TTF_Font* font_;
    int sizePx_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace fg
