/*
 * Turns marked-up UTF-8 text into positioned glyphs, and finds a font size at which such text fits
 * a box. ParseRichText flattens the tags into one styled record per character; PlaceOnLines groups
 * those records into words and feeds them to LineBuilder, which decides where lines break.
 * LayoutText repeats that placement at several widths to balance wrapped lines, then shifts the
 * glyphs for alignment. MeasureText reduces a left-aligned layout to its size, and the text form
 * of FitFontSize hands that measurement to the generic search.
 */
#include "platform/render/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "platform/render/Utf8.h"
#include "platform/util/Format.h"

namespace fg {
namespace {

std::string Lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // std::tolower is undefined for negative values, which bytes of multi-byte UTF-8
        // characters are where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from serving as both its own start and end. Unmatched
    // quotes stay in place.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::optional<Color> ParseHexColor(std::string_view v, float alphaScale) {
    v = Unquote(v);
    if (v.empty() || v.front() != '#' || (v.size() != 7 && v.size() != 9)) {
        return std::nullopt;
    }
    unsigned value = 0;
    auto [end, err] = std::from_chars(v.data() + 1, v.data() + v.size(), value, 16);
    // The end check catches trailing junk: "#12345g" parses as 0x12345 without an error but stops
    // before the g.
    if (err != std::errc() || end != v.data() + v.size()) {
        return std::nullopt;
    }
    float alpha = 1;
    if (v.size() == 9) {
        // "#ff000080" gives alpha 0x80 / 255, about 0.5, and the shift leaves 0xff0000 as the
        // colour. An alphaScale of 0.5 then makes the alpha about 0.25.
        alpha = (value & 0xff) / 255.0f;
        value >>= 8;
    }
    return Color::Rgb(value, alpha * alphaScale);
}

// A fixed character cell. At most one field is above zero; both at zero mean the font's own
// advance.
struct Monospace {
    float em = 0;
    float px = 0;
};

std::optional<Monospace> ParseMonospace(std::string_view v) {
    v = Unquote(v);
    bool em = v.size() > 2 && v.substr(v.size() - 2) == "em";
    bool px = v.size() > 2 && v.substr(v.size() - 2) == "px";
    std::string_view number = (em || px) ? v.substr(0, v.size() - 2) : v;
    std::optional<float> parsed = ParseFloat(number);
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!parsed || !(*parsed > 0)) {
        return std::nullopt;
    }
    float value = *parsed;
    return em ? Monospace{value, 0} : Monospace{0, value};
}

// Parser state while walking the text; tags change it, characters copy it.
struct RichState {
    Color baseColor;
    // Open colours, innermost last; closing one uncovers the colour around it.
    std::vector<Color> colorStack;
    Monospace monospace;
    int boldDepth = 0;  // <b> nests: "<b>a<b>b</b>c</b>" keeps c bold

    Color CurrentColor() const { return colorStack.empty() ? baseColor : colorStack.back(); }

    // Applies a tag body (between '<' and '>'); false when it is not a tag we know.
    bool Apply(std::string_view body) {
        // Lowering the whole body lets tag names, hex digits and units match in either case. Tag
        // names must match exactly, so "b " with a space is not a tag.
        std::string lower = Lowercase(body);
        if (lower == "b") {
            ++boldDepth;
            return true;
        }
        if (lower == "/b") {
            // A stray closing tag must not take the depth below zero, or it would cancel the next
            // <b>.
            boldDepth = std::max(0, boldDepth - 1);
            return true;
        }
        if (lower == "/color") {
            if (!colorStack.empty()) {
                colorStack.pop_back();
            }
            return true;
        }
        if (lower == "/mspace") {
            monospace = {};
            return true;
        }
        if (lower.starts_with("color=")) {
            auto color = ParseHexColor(std::string_view(lower).substr(6), baseColor.a);
            if (color) {
                colorStack.push_back(*color);
            }
            return color.has_value();
        }
        if (lower.starts_with("mspace=")) {
            auto mono = ParseMonospace(std::string_view(lower).substr(7));
            if (mono) {
                monospace = *mono;
            }
            return mono.has_value();
        }
        return false;
    }
};

}  // namespace

std::vector<RichChar> ParseRichText(std::string_view text, Color baseColor, bool rich) {
    std::vector<RichChar> out;
    // A character takes at least one byte in UTF-8, so the byte count is enough room.
    out.reserve(text.size());
    RichState state{baseColor, {}, {}};
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (rich && text[pos] == '<') {
            // An unknown tag falls through and only its '<' is emitted as text. Scanning resumes
            // right behind it, so in "<<b>x" the first '<' is literal and the <b> still applies.
            std::size_t close = text.find('>', pos + 1);
            if (close != std::string_view::npos &&
                state.Apply(text.substr(pos + 1, close - pos - 1))) {
                pos = close + 1;
                continue;
            }
        }
        // This call has to move pos forward; nothing else does on this path.
        char32_t cp = DecodeUtf8(text, pos);
        // Dropped so that "\r\n" makes a single line break.
        if (cp == U'\r') {
            continue;
        }
        out.push_back({cp, state.CurrentColor(), state.monospace.em, state.monospace.px,
                       state.boldDepth > 0});
    }
    return out;
}

namespace {

// Lays characters on lines. Spaces between words are held back until the next word, so a line
// broken by wrapping neither ends nor starts with the spaces at the break.
class LineBuilder {
  public:
    LineBuilder(TextLayout& layout, float wrapWidth) : layout_(layout), wrapWidth_(wrapWidth) {}

    // Points into the caller's character vector, which must not change while lines are being
    // built.
    struct Cell {
        const RichChar* c;
        float own;      // the glyph's own advance
        float advance;  // the cell it takes: its own advance or the monospace cell
    };

    void Space(Cell cell) { spaces_.push_back(cell); }

    void Word(const std::vector<Cell>& word) {
        float spaces = 0;
        for (const Cell& s : spaces_) {
            spaces += s.advance;
        }
        float width = 0;
        for (const Cell& w : word) {
            width += w.advance;
        }
        // Half a pixel of slack, as when fitting: a box sized from a measurement keeps its line.
        if (wrapWidth_ > 0 && lineHasWord_ && pen_ + spaces + width > wrapWidth_ + 0.5f) {
            // Must come before NewLine, which would otherwise place these spaces and count them in
            // the finished line's width.
            spaces_.clear();
            NewLine();
        }
        PlacePendingSpaces();
        for (const Cell& w : word) {
            Place(w);
        }
        lineHasWord_ = true;
    }

    // Records a width even for an empty line, so lineWidths has an entry for each line index a
    // glyph can carry.
    void NewLine() {
        PlacePendingSpaces();
        layout_.lineWidths.push_back(pen_);
        pen_ = 0;
        ++line_;
        lineHasWord_ = false;
    }

  private:
    void PlacePendingSpaces() {
        for (const Cell& s : spaces_) {
            Place(s);
        }
        spaces_.clear();
    }

    void Place(const Cell& cell) {
        // Centres the glyph in its cell: an advance of 12 in a cell of 20 starts 4 past the pen. A
        // glyph wider than its cell gets a negative offset and overhangs both sides equally.
        layout_.glyphs.push_back({cell.c->codepoint, pen_ + (cell.advance - cell.own) * 0.5f,
                                  cell.own, line_, cell.c->color, cell.c->bold});
        pen_ += cell.advance;
    }

    TextLayout& layout_;
    float wrapWidth_;
    std::vector<Cell> spaces_;
    float pen_ = 0;
    int line_ = 0;
    bool lineHasWord_ = false;
};

}  // namespace

namespace {

// The characters on lines, left-aligned, wrapped at `wrapWidth` when it is above 0.
TextLayout PlaceOnLines(const std::vector<RichChar>& chars, GlyphMetrics& metrics,
                        GlyphMetrics* boldMetrics, float wrapWidth) {
    TextLayout layout;
    layout.lineHeight = metrics.LineHeight();
    float em = metrics.EmSize();
    layout.glyphs.reserve(chars.size());
    LineBuilder lines(layout, wrapWidth);
    // Gathers characters across style changes, so a word that is partly bold or coloured still
    // wraps as one.
    std::vector<LineBuilder::Cell> word;
    auto endWord = [&] {
        if (!word.empty()) {
            lines.Word(word);
            word.clear();
        }
    };
    for (const RichChar& c : chars) {
        if (c.codepoint == U'\n') {
            endWord();
            lines.NewLine();
            continue;
        }
        GlyphMetrics& face = c.bold && boldMetrics != nullptr ? *boldMetrics : metrics;
        float own = face.Advance(c.codepoint);
        float cell = c.monospaceEm > 0   ? c.monospaceEm * em
                     : c.monospacePx > 0 ? c.monospacePx
                                         : own;
        if (c.codepoint == U' ') {
            endWord();
            lines.Space({&c, own, cell});
        } else {
            word.push_back({&c, own, cell});
        }
    }
    endWord();
    // Closes the last line. It also gives empty text one line of zero width, without which
    // max_element below would have nothing to point at.
    lines.NewLine();
    layout.width = *std::max_element(layout.lineWidths.begin(), layout.lineWidths.end());
    layout.height = layout.lineHeight * static_cast<float>(layout.lineWidths.size());
    return layout;
}

}  // namespace

TextLayout LayoutText(std::string_view text, GlyphMetrics& metrics, Color baseColor,
                      TextAlign align, float boxWidth, bool rich, GlyphMetrics* boldMetrics,
                      bool wrap) {
    std::vector<RichChar> chars = ParseRichText(text, baseColor, rich);
    float wrapWidth = wrap ? std::max(boxWidth, 0.0f) : 0;
    TextLayout layout = PlaceOnLines(chars, metrics, boldMetrics, wrapWidth);
    // Wrapped lines are balanced: the narrowest width that keeps as few lines, so that the
    // lines run about equally long and the last one is no lone word.
    std::size_t lines = layout.lineWidths.size();
    if (wrapWidth > 0 && lines > 1 && layout.width > 0) {
        // Bisects for the balanced width: 300 wide on 3 lines searches between 100 and 300, trying
        // 200 first. A width that keeps the line count becomes the new upper bound.
        float narrow = layout.width / static_cast<float>(lines);
        float wide = layout.width;
        while (wide - narrow > 0.5f) {
            float mid = (narrow + wide) / 2;
            if (PlaceOnLines(chars, metrics, boldMetrics, mid).lineWidths.size() == lines) {
                wide = mid;
            } else {
                narrow = mid;
            }
        }
        // The last width tried may have been rejected, so the layout is made again at the accepted
        // bound.
        layout = PlaceOnLines(chars, metrics, boldMetrics, wide);
    }

    if (align != TextAlign::Left) {
        float share = align == TextAlign::Center ? 0.5f : 1.0f;
        for (PlacedGlyph& g : layout.glyphs) {
            // In a box of 200 a line of 150 moves by 25 when centred and by 50 when right-aligned.
            // A line wider than the box moves left instead.
            g.x += (boxWidth - layout.lineWidths[g.line]) * share;
        }
    }
    return layout;
}

Vec2 MeasureText(std::string_view text, GlyphMetrics& metrics, bool rich, GlyphMetrics* boldMetrics,
                 float wrapWidth) {
    TextLayout layout = LayoutText(text, metrics, Color::White(), TextAlign::Left, wrapWidth, rich,
                                   boldMetrics, wrapWidth > 0);
    return {layout.width, layout.height};
}

int FitFontSize(std::string_view text, Vec2 box, int minPx, int maxPx, bool rich,
                const std::function<GlyphMetrics*(int sizePx)>& metricsAt, bool wrap) {
    return FitFontSize(box, minPx, maxPx, [&](int size) -> std::optional<Vec2> {
        // A missing font counts as fitting, so if there is none at maxPx the search ends there at
        // once.
        GlyphMetrics* metrics = metricsAt(size);
        if (metrics == nullptr) {
            return std::nullopt;
        }
        return MeasureText(text, *metrics, rich, nullptr, wrap ? box.x : 0);
    });
}

int FitFontSize(Vec2 box, int minPx, int maxPx,
                const std::function<std::optional<Vec2>(int sizePx)>& measureAt) {
    // Half a pixel of slack: a box sized from a measurement must still fit that measurement.
    auto fits = [&](int size) {
        std::optional<Vec2> measured = measureAt(size);
        return !measured || (measured->x <= box.x + 0.5f && measured->y <= box.y + 0.5f);
    };
    // A range that is empty or holds one size returns minPx without measuring.
    if (maxPx <= minPx || fits(maxPx)) {
        return std::max(minPx, maxPx);
    }
    int lo = minPx;  // answer when nothing fits
    // maxPx has just failed, so it is left out. The bisection relies on smaller sizes fitting
    // whenever a larger one does; minPx itself is never measured.
    int hi = maxPx - 1;
    while (lo < hi) {
        // Rounds up so that `lo = mid` always advances: for 10 and 11 it tries 11, where rounding
        // down would retry 10 forever.
        int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

}  // namespace fg
