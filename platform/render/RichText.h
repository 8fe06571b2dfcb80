#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlyphMetrics.h"

namespace fg {

enum class TextAlign { Left, Center, Right };

// One character after tag parsing, with the style the tags gave it.
struct RichChar {
    char32_t codepoint = 0;
    Color color;
    float monospaceEm = 0;  // fixed advance in em from <mspace=..em>; 0 = the font's own advance
    float monospacePx = 0;  // fixed advance in pixels from <mspace=..> without a unit
    bool bold = false;      // inside <b>..</b>
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0;        // left edge of the glyph's own advance box, relative to the layout box
    float advance = 0;  // the glyph's own advance (not the monospace cell)
    int line = 0;
    Color color;
    bool bold = false;  // drawn with the bold face
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // line breaks are not listed
    std::vector<float> lineWidths;
    float width = 0;  // widest line
    float height = 0;
    float lineHeight = 0;
};

// Splits UTF-8 text into styled characters. With `rich`, understands <color=#rrggbb[aa]>,
// </color>, <mspace=N[em]>, </mspace>, <b>, </b>; any other tag is kept as literal text.
// Tag colours replace `baseColor` but keep its alpha as a multiplier, so fading text fades
// its coloured words too.
std::vector<RichChar> ParseRichText(std::string_view text, Color baseColor, bool rich);

// Lays text out on lines ('\n' breaks) and aligns every line inside `boxWidth`. Characters
// inside <b> advance by `boldMetrics` when given (the same size in the bold face). With `wrap`,
// a line also breaks at the space before a word that would reach past `boxWidth`; a single word
// wider than the box keeps its own line and reaches past it. Wrapped lines are balanced: they
// break as for the narrowest width that needs no more lines.
TextLayout LayoutText(std::string_view text, GlyphMetrics& metrics, Color baseColor,
                      TextAlign align, float boxWidth, bool rich,
                      GlyphMetrics* boldMetrics = nullptr, bool wrap = false);

// Width and height of the laid-out text in pixels, wrapped at `wrapWidth` when that is above 0.
Vec2 MeasureText(std::string_view text, GlyphMetrics& metrics, bool rich,
                 GlyphMetrics* boldMetrics = nullptr, float wrapWidth = 0);

// Largest whole pixel size in [minPx, maxPx] at which the text fits inside `box` (wrapped at its
// width with `wrap`); minPx when even that is too big. `metricsAt` gives the font at a size, or
// null when there is no font.
int FitFontSize(std::string_view text, Vec2 box, int minPx, int maxPx, bool rich,
                const std::function<GlyphMetrics*(int sizePx)>& metricsAt, bool wrap = false);
// The same search over any measurement: `measureAt` gives the text's size at a pixel size, or
// nothing when it can't be measured (which counts as fitting).
int FitFontSize(Vec2 box, int minPx, int maxPx,
                const std::function<std::optional<Vec2>(int sizePx)>& measureAt);

}  // namespace fg
