#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/Renderer.h"
#include "platform/util/Random.h"

namespace fg {
namespace {

// A glyph-like bitmap: white, with an alpha pattern that differs from texel to texel and ink up
// to its edges, where a misplaced or bleeding slot shows first.
SurfacePtr Bitmap(int w, int h, std::uint32_t seed) {
    SurfacePtr bitmap(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    Random random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(bitmap->pixels) +
                                              y * bitmap->pitch);
        for (int x = 0; x < w; ++x) {
            row[x] = (static_cast<Uint32>(random.Range(1, 256)) << 24) | 0xffffff;
        }
    }
    return bitmap;
}

// Draws into a cleared software target and returns what it shows.
class GlyphAtlasTest : public testing::Test {
  protected:
    std::vector<Uint32> Draw(SDL_Texture* texture, SDL_FRect uv, int w, int h) {
        SDL_SetRenderDrawColor(renderer_.get(), 20, 40, 60, 255);
        SDL_RenderClear(renderer_.get());
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex corners[4] = {{{3, 5}, white, {uv.x, uv.y}},
                                       {{3 + fw, 5}, white, {uv.x + uv.w, uv.y}},
                                       {{3 + fw, 5 + fh}, white, {uv.x + uv.w, uv.y + uv.h}},
                                       {{3, 5 + fh}, white, {uv.x, uv.y + uv.h}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_.get(), texture, corners, 4, indices, 6);
        std::vector<Uint32> pixels(static_cast<std::size_t>(kSize) * kSize);
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             kSize * 4);
        return pixels;
    }

    // The bitmap drawn from a texture of its own, as glyphs were drawn before the atlas.
    std::vector<Uint32> DrawAlone(SDL_Surface& bitmap) {
        TexturePtr own(SDL_CreateTextureFromSurface(renderer_.get(), &bitmap));
        SDL_SetTextureBlendMode(own.get(), SDL_BLENDMODE_BLEND);
        return Draw(own.get(), {0, 0, 1, 1}, bitmap.w, bitmap.h);
    }

    static constexpr int kSize = 96;
    SurfacePtr target_{
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};
    GlyphAtlas atlas_{renderer_.get()};
};

// Enough glyphs to fill the first page, of sizes from a dot to one wider than a page: each one
// drawn from the atlas shows exactly what it showed from a texture of its own.
TEST_F(GlyphAtlasTest, EveryGlyphDrawsAsFromItsOwnTexture) {
    struct Kept {
        SurfacePtr bitmap;
        GlyphAtlas::Slot slot;
    };
    std::vector<Kept> kept;
    for (int i = 0; i < 1400; ++i) {
        const int w = i == 7 ? 600 : 1 + i % 29;
        const int h = i == 7 ? 30 : 1 + (i * 7) % 37;
        SurfacePtr bitmap = Bitmap(w, h, static_cast<std::uint32_t>(i + 1));
        const GlyphAtlas::Slot slot = atlas_.Add(*bitmap);
        ASSERT_NE(slot.texture, nullptr) << i;
        kept.push_back({std::move(bitmap), slot});
    }
    // The wide one opened a 1024 px page; the others filled it and the 512 px pages around it.
    EXPECT_EQ(atlas_.Pages(), 4);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SDL_Surface& bitmap = *kept[i].bitmap;
        const int w = std::min(bitmap.w, kSize - 3);
        const GlyphAtlas::Slot& slot = kept[i].slot;
        // Only what fits in the target is compared; the slot's uv is cut down to match.
        SDL_FRect uv = slot.uv;
        uv.w *= static_cast<float>(w) / static_cast<float>(bitmap.w);
        SurfacePtr cut(
            SDL_CreateRGBSurfaceWithFormat(0, w, bitmap.h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Rect part{0, 0, w, bitmap.h};
        SDL_SetSurfaceBlendMode(&bitmap, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(&bitmap, &part, cut.get(), nullptr);
        EXPECT_EQ(Draw(slot.texture, uv, w, bitmap.h), DrawAlone(*cut)) << "glyph " << i;
    }
}

TEST_F(GlyphAtlasTest, RefusesWhatIsNotAnArgbBitmap) {
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    EXPECT_EQ(atlas_.Add(*rgb).texture, nullptr);
    EXPECT_EQ(atlas_.Pages(), 0);
}

// The point of the atlas: a line of text is one draw, not one per glyph.
TEST(TextFromTheAtlas, ALineOfTextIsOneDraw) {
    auto renderer = Renderer::Offscreen(320, 64, FG_SOURCE_DIR "/tests/fixtures");
    ASSERT_NE(renderer, nullptr);
    ASSERT_GT(renderer->MeasureText("Wave", 30).x, 0) << "the Quicksand faces are missing";
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->DrawText("Quick brown fox, <b>jumps</b>!", 30, {0, 0, 320, 64}, TextAlign::Left,
                       Color::White());
    renderer->EndFrame();
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 1);
}

}  // namespace
}  // namespace fg
