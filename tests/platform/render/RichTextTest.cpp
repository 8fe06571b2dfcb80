/*
 * Checks how marked-up text is parsed, laid out, measured and fitted to a box, using fake glyph
 * metrics so that the expected numbers can be worked out by hand. ParseRichText turns a tagged
 * string into coloured, possibly bold characters, while LayoutText and MeasureText take the same
 * markup together with metrics and give positions and sizes. FitFontSize searches a range of
 * sizes, either through a measuring callback or through a function that supplies metrics for a
 * size. Most tests run a table of cases and put the case name in the trace, so a failure names its
 * row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RichText.h"

namespace fg {
namespace {

// A 20 px font in which '1' is narrow and everything else 10 px wide; the bold face is wider.
class FixedMetrics : public GlyphMetrics {
  public:
    explicit FixedMetrics(float wide) : wide_(wide) {}
    // An em of 20 turns a cell of .7em into 14 px.
    float EmSize() const override { return 20; }
    float LineHeight() const override { return 24; }
    // The narrow '1' makes proportional and monospace layout give different widths: "1a1" is 20 px
    // wide by its own advances but 42 px in 14 px cells.
    float Advance(char32_t codepoint) override { return codepoint == U'1' ? 5 : wide_; }

  private:
    float wide_;
};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
// The tag writes alpha as the byte 80 in hex, which is 128, so the expected value is 128 / 255
// (about 0.502) and not 0.5; the float comparison tells the two apart.
constexpr Color kSeeThroughBlue{0, 0, 1, 128 / 255.0f};
// Opaque red from a tag, multiplied by a base alpha of 0.5.
constexpr Color kFadedRed{1, 0, 0, 0.5f};

Color ColorFor(char code) {
    switch (code) {
        case 'r':
            return kRed;
        case 'g':
            return kGreen;
        case 't':
            return kSeeThroughBlue;
        case 'R':
            return kFadedRed;
        case 'h':
            // Untagged text under a base alpha of 0.5 keeps the white base colour and its alpha.
            return {1, 1, 1, 0.5f};
        // 'w' has no case of its own and lands here.
        default:
            return Color::White();
    }
}

struct ParseCase {
    const char* name;
    const char* input;
    // Held as UTF-32 so that index i is one character here, in colors and in bold, even where the
    // input needs several bytes for it.
    std::u32string visible;
    const char* colors;  // one code per visible character, see ColorFor
    const char* bold;    // '1' where bold
    // These two come last with defaults so that a row can leave them out; false makes the parser
    // treat tags as ordinary text.
    bool rich = true;
    float baseAlpha = 1;
};

// Closing a colour returns to the enclosing one: in the nested row a is red, b green, c red again
// and d the base white. Bold counts its depth in the same way, so d in "a<b>b<b>c</b>d</b>e" is
// still bold after the first closing tag. Tags that are not understood stay in the output
// character by character, whereas a stray closing colour tag is dropped.
TEST(RichText, ParsesKnownTagsAndKeepsEverythingElseLiteral) {
    const std::vector<ParseCase> cases{
        {"plain", "abc", U"abc", "www", "000"},
        {"nested colour", "<color=#ff0000>a<color=#00ff00>b</color>c</color>d", U"abcd", "rgrw",
         "0000"},
        {"alpha channel", "<COLOR=#0000FF80>x</color>", U"x", "t", "0"},
        {"tag colour fades with the text", "<color=#ff0000>a</color>b", U"ab", "Rh", "00", true,
         0.5f},
        {"unknown tag", "<wave>x</wave>", U"<wave>x</wave>", "wwwwwwwwwwwwww", "00000000000000"},
        {"named colour is not ours", "<color=red>x", U"<color=red>x", "wwwwwwwwwwww",
         "000000000000"},
        {"unterminated tag", "a<color=#ff0000", U"a<color=#ff0000", "wwwwwwwwwwwwwww",
         "000000000000000"},
        {"stray closing tag", "</color>x", U"x", "w", "0"},
        {"bold nests", "a<b>b<b>c</b>d</b>e", U"abcde", "wwwww", "01110"},
        {"monospace tags vanish", "<mspace=.7em>12</mspace>3", U"123", "www", "000"},
        {"bad monospace is literal", "<mspace=wide>1", U"<mspace=wide>1", "wwwwwwwwwwwwww",
         "00000000000000"},
        {"plain text mode", "<b>x</b>", U"<b>x</b>", "wwwwwwww", "00000000", false},
        {"utf-8", "<color=#00ff00>\xc3\xa9\xe2\x82\xac</color>", U"\u00e9\u20ac", "gg", "00"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Color base{1, 1, 1, c.baseAlpha};
        std::vector<RichChar> chars = ParseRichText(c.input, base, c.rich);
        // The three size checks must pass before the loop, which uses one index for the parsed
        // characters and all three expectation strings. The last two check the table row itself.
        ASSERT_EQ(chars.size(), c.visible.size());
        ASSERT_EQ(std::string(c.colors).size(), c.visible.size());
        ASSERT_EQ(std::string(c.bold).size(), c.visible.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chars[i].codepoint, c.visible[i]);
            Color want = ColorFor(c.colors[i]);
            EXPECT_FLOAT_EQ(chars[i].color.r, want.r);
            EXPECT_FLOAT_EQ(chars[i].color.g, want.g);
            EXPECT_FLOAT_EQ(chars[i].color.b, want.b);
            EXPECT_FLOAT_EQ(chars[i].color.a, want.a);
            EXPECT_EQ(chars[i].bold, c.bold[i] == '1');
        }
    }
}

struct LayoutCase {
    const char* name;
    const char* input;
    // Centres are compared because a glyph narrower or wider than its cell does not start at the
    // cell's edge. In 9 px cells the 10 px wide "a" has its centre at 9 + 4.5 = 13.5, so it begins
    // at 8.5, inside the cell before it.
    std::vector<float> glyphCentres;  // x of the middle of each glyph's own advance
    float width;
};

// In the last row the first '1' fills a 14 px cell with its centre at 7, and the second, after the
// closing tag, runs from 14 to 19 with its centre at 16.5.
TEST(RichText, MonospaceGivesEveryCharacterTheSameAdvance) {
    const std::vector<LayoutCase> cases{
        {"own advances", "1a1", {2.5f, 10, 17.5f}, 20},
        // 0.7 em of a 20 px font: 14 px cells, each glyph centred in its cell.
        {"0.7 em cells", "<mspace=.7em>1a1</mspace>", {7, 21, 35}, 42},
        {"pixel cells", "<mspace=9>1a</mspace>", {4.5f, 13.5f}, 18},
        {"back to own advances", "<mspace=0.7em>1</mspace>1", {7, 16.5f}, 19},
    };
    FixedMetrics metrics(10);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout = LayoutText(c.input, metrics, Color::White(), TextAlign::Left, 0, true);
        ASSERT_EQ(layout.glyphs.size(), c.glyphCentres.size());
        for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
            const PlacedGlyph& g = layout.glyphs[i];
            EXPECT_FLOAT_EQ(g.x + g.advance * 0.5f, c.glyphCentres[i]) << i;
        }
        EXPECT_FLOAT_EQ(layout.width, c.width);
    }
    // Timer digits: any digits in the same cells measure the same.
    EXPECT_EQ(MeasureText("<mspace=.7em>11:11", metrics, true),
              MeasureText("<mspace=.7em>88:88", metrics, true));
    // The tag is never closed, so it holds to the end of the text: five cells of 14 px make 70.
    EXPECT_FLOAT_EQ(MeasureText("<mspace=.7em>00420", metrics, true).x, 5 * 0.7f * 20);
}

TEST(RichText, BoldUsesTheBoldFaceAdvances) {
    FixedMetrics regular(10);
    FixedMetrics bold(12);
    // 10 + 12 + 10: the bold face is used for the middle character alone.
    EXPECT_FLOAT_EQ(MeasureText("a<b>a</b>a", regular, true, &bold).x, 32);
    EXPECT_FLOAT_EQ(MeasureText("a<b>a</b>a", regular, true).x, 30);  // no bold face: regular
    TextLayout layout =
        LayoutText("<b>a</b>a", regular, Color::White(), TextAlign::Left, 0, true, &bold);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_TRUE(layout.glyphs[0].bold);
    EXPECT_FALSE(layout.glyphs[1].bold);
    // The second glyph starts where the bold advance of 12 ends, although it is itself regular.
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 12);
}

// The lines are 10 and 30 px wide in a box of 100, so centring starts them at (100 - 10) / 2 = 45
// and (100 - 30) / 2 = 35, and right alignment at 90 and 70.
TEST(RichText, AlignsEveryLineInsideTheBox) {
    FixedMetrics metrics(10);
    struct Case {
        TextAlign align;
        float firstLineX;
        float secondLineX;
    };
    for (Case c : {Case{TextAlign::Left, 0, 0}, Case{TextAlign::Center, 45, 35},
                   Case{TextAlign::Right, 90, 70}}) {
        TextLayout layout = LayoutText("a\naaa", metrics, Color::White(), c.align, 100, true);
        // Four letters, four glyphs: the line break makes none.
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].x, c.firstLineX);
        EXPECT_FLOAT_EQ(layout.glyphs[1].x, c.secondLineX);
        EXPECT_EQ(layout.glyphs[1].line, 1);
        // The layout's width is that of its widest line, not of the box.
        EXPECT_FLOAT_EQ(layout.width, 30);
        EXPECT_FLOAT_EQ(layout.height, 48);
    }
}

// A line may be exactly as wide as the box: "aa aa" is 50 px and stays whole at 50 but breaks at
// 45. Spaces at a break count neither in the line's width nor among the glyphs. In the balanced
// row, splits into 110 and 50 or 30 and 130 would also take two lines, but 70 and 90 has the
// shortest longest line.
TEST(RichText, WrapsBetweenWordsInsideTheBox) {
    struct WrapCase {
        const char* name;
        const char* text;
        float box;
        bool wrap;
        std::vector<float> lineWidths;
        std::size_t glyphs;
    };
    // Every character but '1' is 10 px wide, spaces too.
    const std::vector<WrapCase> cases{
        {"two words fill a line exactly", "aa aa aa", 50, true, {50, 20}, 7},
        {"every word on its own line", "aa aa aa", 45, true, {20, 20, 20}, 6},
        {"spaces at a break go", "aa   aa", 30, true, {20, 20}, 4},
        {"a word wider than the box keeps its line", "a aaaaaaa a", 30, true, {10, 70, 10}, 9},
        {"hard breaks stay", "aa\naa aa", 30, true, {20, 20, 20}, 6},
        {"leading spaces stay on the first line", "  aa", 30, true, {40}, 4},
        {"without wrapping one line", "aa aa aa", 30, false, {80}, 8},
        {"monospace cells count", "<mspace=20>a a</mspace>", 50, true, {20, 20}, 2},
        // Not 150 and a lone "a": as few lines, as even as they go.
        {"lines are balanced", "aaa aaa aaa aaa a", 150, true, {70, 90}, 16},
    };
    FixedMetrics metrics(10);
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout = LayoutText(c.text, metrics, Color::White(), TextAlign::Left, c.box,
                                       true, nullptr, c.wrap);
        EXPECT_EQ(layout.lineWidths, c.lineWidths);
        EXPECT_EQ(layout.glyphs.size(), c.glyphs);
        EXPECT_FLOAT_EQ(layout.height, 24.0f * static_cast<float>(c.lineWidths.size()));
    }
    // A wrapped line starts again at the left edge and aligns on its own width.
    TextLayout centred =
        LayoutText("aaa aa", metrics, Color::White(), TextAlign::Center, 40, true, nullptr, true);
    // The text is 60 px wide and the box 40, so it breaks into lines of 30 and 20 px, which start
    // at 5 and 10; the space leaves no glyph, and index 3 is the first letter of the second line.
    ASSERT_EQ(centred.glyphs.size(), 5u);
    EXPECT_EQ(centred.glyphs[3].line, 1);
    EXPECT_FLOAT_EQ(centred.glyphs[0].x, 5);
    EXPECT_FLOAT_EQ(centred.glyphs[3].x, 10);
    // Three lines of 20 px, each 24 px high, give 20 by 72.
    EXPECT_EQ(MeasureText("aa aa aa", metrics, true, nullptr, 45), (Vec2{20, 72}));
}

TEST(RichText, FitFontSizeFindsTheLargestSizeThatFits) {
    // Width grows with the size: 10 characters of half an em each.
    auto measure = [](int size) -> std::optional<Vec2> {
        return Vec2{10 * size * 0.5f, static_cast<float>(size)};
    };
    // The width is 5 px per unit of size, so 20 fills the 100 px exactly; in the next case the
    // height of 30 is the limit, as the width would allow 200.
    EXPECT_EQ(FitFontSize({100, 100}, 8, 60, measure), 20);
    EXPECT_EQ(FitFontSize({1000, 30}, 8, 60, measure), 30);
    EXPECT_EQ(FitFontSize({10, 10}, 8, 60, measure), 8);  // nothing fits: the smallest
    // A measure without a result for any size gives back the upper end of the range.
    EXPECT_EQ(FitFontSize({10, 10}, 8, 60, [](int) { return std::optional<Vec2>(); }), 60);
}

// A font whose characters are half an em wide and whose lines are one em apart.
class ScaledMetrics : public GlyphMetrics {
  public:
    explicit ScaledMetrics(int size) : size_(static_cast<float>(size)) {}
    float EmSize() const override { return size_; }
    float LineHeight() const override { return size_; }
    float Advance(char32_t) override { return size_ * 0.5f; }

  private:
    float size_;
};

TEST(RichText, FitFontSizeWithWrappingTradesWidthForLines) {
    // Owns the metrics whose raw pointers are handed to FitFontSize. When the vector grows, the
    // unique_ptrs move but the objects they point to stay in place, so pointers given out earlier
    // remain valid.
    std::vector<std::unique_ptr<ScaledMetrics>> fonts;
    auto metricsAt = [&fonts](int size) -> GlyphMetrics* {
        fonts.push_back(std::make_unique<ScaledMetrics>(size));
        return fonts.back().get();
    };
    // "aaaa aaaa" is 9 characters: on one line 4.5 em wide, wrapped 2 em wide on 2 lines.
    EXPECT_EQ(FitFontSize("aaaa aaaa", {100, 100}, 4, 60, true, metricsAt), 22);
    // At 50 the box is full both ways: each word is 2 * 50 = 100 px wide and the two lines are 100
    // px high. Without wrapping, 22 gives 99 px and 23 would give 103.5.
    EXPECT_EQ(FitFontSize("aaaa aaaa", {100, 100}, 4, 60, true, metricsAt, true), 50);
}

}  // namespace
}  // namespace fg
