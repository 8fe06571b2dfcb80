/*
 * Checks that bitmaps packed together in a TextureAtlas draw exactly as they would from textures
 * of their own. Add copies a bitmap into a page and returns a slot with the page's texture and the
 * bitmap's place in it as texture coordinates, which the fixture's Draw turns into a textured quad
 * on a software renderer. The tests compare the pixels read back, look at the frame around a
 * bitmap and check that slots on one page don't overlap.
 */
#include "platform/render/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace fg {
namespace {

// Splits a quad into two triangles along the diagonal between corners 0 and 2.
constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};

// A glyph-like bitmap whose ink reaches its edges, so filtering at the border shows whether
// the atlas reads what a texture of its own would.
SurfacePtr Bitmap(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y) {
        // Pitch is in bytes, so the row offset is applied before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Neighbours differ by 37 across and 91 down, modulo 256, so reading even one texel
            // off changes the result. The texel at 1,1 has alpha 128, for example.
            Uint32 alpha = static_cast<Uint32>((x * 37 + y * 91) % 256);
            // The texel is white, which leaves its colour to the tint of the vertices and its
            // shape to alpha.
            row[x] = alpha << 24 | 0xffffffu;
        }
    }
    return s;
}

// A 48x48 software target on dark blue.
class TextureAtlasTest : public testing::Test {
  protected:
    SurfacePtr target_{SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};

    // Draws the part uv of the texture, in fractions of its size, over the rectangle where, in
    // pixels, and returns the whole target. Each call clears the target first, so results from
    // different textures can be compared directly.
    std::vector<Uint32> Draw(SDL_Texture* texture, SDL_FRect uv, SDL_FRect where) {
        SDL_SetRenderDrawColor(renderer_.get(), 20, 30, 60, 255);
        SDL_RenderClear(renderer_.get());
        // The channels differ, so swapped colours would show too.
        SDL_Color tint{250, 200, 100, 255};
        float u1 = uv.x + uv.w, v1 = uv.y + uv.h;
        float x1 = where.x + where.w, y1 = where.y + where.h;
        std::array<SDL_Vertex, 4> corners{SDL_Vertex{{where.x, where.y}, tint, {uv.x, uv.y}},
                                          SDL_Vertex{{x1, where.y}, tint, {u1, uv.y}},
                                          SDL_Vertex{{x1, y1}, tint, {u1, v1}},
                                          SDL_Vertex{{where.x, y1}, tint, {uv.x, v1}}};
        SDL_RenderGeometry(renderer_.get(), texture, corners.data(), 4, kQuad.data(), 6);
        std::vector<Uint32> pixels(48 * 48);
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             48 * 4);
        return pixels;
    }
};

TEST_F(TextureAtlasTest, GlyphsDrawAsFromATextureOfTheirOwn) {
    TextureAtlas atlas(renderer_.get(), SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr other = Bitmap(30, 30);
    ASSERT_TRUE(atlas.Add(other.get()));  // a neighbour whose texels must not bleed in
    SurfacePtr bitmap = Bitmap(13, 21);
    std::optional<TextureAtlas::Slot> slot = atlas.Add(bitmap.get());
    ASSERT_TRUE(slot);
    TexturePtr own(SDL_CreateTextureFromSurface(renderer_.get(), bitmap.get()));
    // The separate texture gets blending and linear filtering to match how the atlas draws. With
    // other settings the comparison would fail for reasons unrelated to packing.
    SDL_SetTextureBlendMode(own.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(own.get(), SDL_ScaleModeLinear);
    struct Case {
        const char* name;
        SDL_FRect where;
    };
    // Whole pixels test plain copying. The fractional positions and sizes make the filter read
    // between texels and at the border, where a neighbour in the page could bleed in.
    for (const Case& c : {Case{"whole pixels", {5, 7, 13, 21}},
                          Case{"scaled up between pixels", {4.3f, 6.6f, 19.5f, 31.5f}},
                          Case{"scaled down", {10.25f, 3.75f, 9.1f, 14.7f}}}) {
        SCOPED_TRACE(c.name);
        // Every pixel of the target must be equal, with no tolerance.
        EXPECT_EQ(Draw(slot->texture, slot->uv, c.where), Draw(own.get(), {0, 0, 1, 1}, c.where));
    }
}

TEST_F(TextureAtlasTest, EachBitmapIsFramedByItsOwnEdge) {
    TextureAtlas atlas(renderer_.get(), SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr bitmap = Bitmap(13, 21);
    std::optional<TextureAtlas::Slot> slot = atlas.Add(bitmap.get());
    ASSERT_TRUE(slot);
    // The slot and one texel around it, texel for pixel at (4,6): the frame shows.
    float du = slot->uv.w / 13, dv = slot->uv.h / 21;
    SDL_FRect framedUv{slot->uv.x - du, slot->uv.y - dv, slot->uv.w + 2 * du, slot->uv.h + 2 * dv};
    std::vector<Uint32> framed = Draw(slot->texture, framedUv, {4, 6, 15, 23});
    std::vector<Uint32> plain = Draw(slot->texture, slot->uv, {5, 7, 13, 21});
    for (int y = 6; y < 6 + 23; ++y) {
        for (int x = 4; x < 4 + 15; ++x) {
            // Clamping leads a pixel of the frame to the nearest one inside the bitmap, which
            // covers columns 5..17 and rows 7..27. The corner at 4,6 must equal the pixel at 5,7,
            // so the frame repeats the edge texels.
            int inX = std::clamp(x, 5, 5 + 12), inY = std::clamp(y, 7, 7 + 20);
            ASSERT_EQ(framed[y * 48 + x], plain[inY * 48 + inX]) << "at " << x << "," << y;
        }
    }
}

TEST_F(TextureAtlasTest, FullPagesAndOversizedBitmapsOpenNewPages) {
    TextureAtlas atlas(renderer_.get(), SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr glyph = Bitmap(300, 200);
    std::vector<TextureAtlas::Slot> slots;
    // With a frame of one texel on each side a glyph takes 302 by 202. Fifteen fill a page, so
    // twenty need a second one and the first and last slots have different textures.
    for (int i = 0; i < 20; ++i) {  // three a shelf, five shelves a page
        std::optional<TextureAtlas::Slot> slot = atlas.Add(glyph.get());
        ASSERT_TRUE(slot);
        slots.push_back(*slot);
    }
    SurfacePtr huge = Bitmap(1500, 10);
    std::optional<TextureAtlas::Slot> alone = atlas.Add(huge.get());
    ASSERT_TRUE(alone);
    EXPECT_FLOAT_EQ(alone->uv.w * 1502, 1500);  // a page of its own width, frame included
    EXPECT_NE(alone->texture, slots.back().texture);
    EXPECT_NE(slots.front().texture, slots.back().texture);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            // Coordinates are relative to a page, so slots on different pages may have equal ones
            // without overlapping.
            if (slots[i].texture != slots[j].texture) {
                continue;
            }
            SDL_FRect a = slots[i].uv, b = slots[j].uv;
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges are allowed.
            bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "slots " << i << " and " << j << " overlap";
        }
    }
}

}  // namespace
}  // namespace fg
