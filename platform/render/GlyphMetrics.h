#pragma once

namespace fg {

// What text layout needs to know about one font at one pixel size. Font implements it with
// real glyphs; tests use a fixed table, so layout is testable without SDL.
class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    virtual float EmSize() const = 0;      // the font size in pixels
    virtual float LineHeight() const = 0;  // distance between baselines in pixels
    virtual float Advance(char32_t codepoint) = 0;
};

}  // namespace fg
