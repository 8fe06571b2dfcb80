/*
 * Checks that a StillLayer replaces a stack of unchanging quads with a cached picture that looks
 * the same, and that it gives the picture up when a quad changes. Prepare compares the quads from
 * call to call and returns true once they have kept still, after which Draw may stand in for them.
 * Each scene is drawn both ways through a GeometryBatch on a software renderer, and the pixels are
 * read back and compared. The last test covers the clipped triangle area on its own.
 */
#include "platform/render/StillLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/GeometryBatch.h"

namespace fg {
namespace {

// Two triangles that share the diagonal from corner 0 to corner 2, for corners listed around the
// edge of the quad.
constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};

// The band spans the full 32 pixel width and has no texture, so its vertex colour alone decides
// whether it is opaque.
StillLayer::Quad Band(float top, float bottom, SDL_Color color) {
    auto v = [&](float x, float y) { return SDL_Vertex{{x, y}, color, {0, 0}}; };
    return {nullptr, {v(0, top), v(32, top), v(32, bottom), v(0, bottom)}};
}

// A 32x32 software target on a blue background: a half-transparent red band over rows 8..16
// and an opaque green one over rows 16..32.
class StillLayerTest : public testing::Test {
  protected:
    // Declaration order matters here: the renderer draws into the target and the batch uses the
    // renderer, so each must be built after the one it needs and destroyed before it.
    SurfacePtr target_{SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};
    GeometryBatch batch_{renderer_.get()};
    std::vector<StillLayer::Quad> quads_{Band(8, 16, {255, 0, 0, 128}),
                                         Band(16, 32, {0, 255, 0, 255})};

    void SetUp() override {
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
        batch_.SetBounds({0, 0, 32, 32});
    }
    // Draws one frame and returns its pixels. Null draws the quads directly, which gives the
    // reference picture. Otherwise the layer draws its cached one over the same opaque blue.
    std::vector<Uint32> Frame(const StillLayer* layer) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 255, 255);
        SDL_RenderClear(renderer_.get());
        if (layer != nullptr) {
            layer->Draw(batch_);
        } else {
            for (const auto& quad : quads_) {
                batch_.Add(quad.texture, quad.corners, kQuad);
            }
        }
        // The batch collects geometry, so it has to be flushed before the pixels are read.
        batch_.Flush();
        std::vector<Uint32> pixels(32 * 32);
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             32 * 4);
        return pixels;
    }
};

TEST_F(StillLayerTest, PictureIsMadeOnTheSecondStillFrameAndLooksLikeTheLayers) {
    StillLayer layer;
    EXPECT_FALSE(layer.Prepare(renderer_.get(), quads_, batch_));
    ASSERT_TRUE(layer.Prepare(renderer_.get(), quads_, batch_));
    // The opaque green band starts at row 16 and reaches the bottom, 16 rows. The translucent part
    // is rows 8..16, and the empty rows above it don't count.
    EXPECT_EQ(layer.OpaqueTop(), 16);
    EXPECT_EQ(layer.TranslucentRows(), 8);
    EXPECT_EQ(layer.OpaqueRows(), 16);
    std::vector<Uint32> direct = Frame(nullptr);
    std::vector<Uint32> cached = Frame(&layer);
    for (std::size_t i = 0; i < direct.size(); ++i) {
        // Blue, green and red of an ARGB8888 pixel. The alpha byte is left out.
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>((direct[i] >> shift) & 0xff);
            int b = static_cast<int>((cached[i] >> shift) & 0xff);
            // Going through an intermediate picture can round once more than blending directly, so
            // one step of difference is allowed.
            ASSERT_NEAR(a, b, 1) << "pixel " << i % 32 << "," << i / 32;
        }
    }
}

TEST_F(StillLayerTest, AnyChangeDropsThePictureUntilTheLayersKeepStillAgain) {
    StillLayer layer;
    layer.Prepare(renderer_.get(), quads_, batch_);
    ASSERT_TRUE(layer.Prepare(renderer_.get(), quads_, batch_));
    quads_[1].corners[0].position.y += 0.5f;  // a pan moves a layer half a pixel
    // The call that notices the change already counts as the first sight of the new quads, so the
    // next one with the same quads succeeds.
    EXPECT_FALSE(layer.Prepare(renderer_.get(), quads_, batch_));
    EXPECT_TRUE(layer.Prepare(renderer_.get(), quads_, batch_));
    // A single corner's alpha is enough to count as a change.
    quads_[0].corners[2].color.a = 200;  // a fade
    EXPECT_FALSE(layer.Prepare(renderer_.get(), quads_, batch_));
}

TEST(StillLayer, DrawsOnlyTheTilesOfItsTranslucentRowsThatHoldSomething) {
    // 200x40: a half-transparent quad in columns 70..90 (the second tile) over blue.
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 200, 40, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    GeometryBatch batch(renderer.get());
    batch.SetBounds({0, 0, 200, 40});
    auto v = [](float x, float y) { return SDL_Vertex{{x, y}, {255, 0, 0, 100}, {0, 0}}; };
    std::vector<StillLayer::Quad> quads{{nullptr, {v(70, 5), v(90, 5), v(90, 30), v(70, 30)}}};
    auto frame = [&](const StillLayer* layer) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 255, 255);
        SDL_RenderClear(renderer.get());
        if (layer != nullptr) {
            layer->Draw(batch);
        } else {
            batch.Add(nullptr, quads[0].corners, kQuad);
        }
        batch.Flush();
        std::vector<Uint32> pixels(200 * 40);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             200 * 4);
        return pixels;
    };
    StillLayer layer;
    layer.Prepare(renderer.get(), quads, batch);
    ASSERT_TRUE(layer.Prepare(renderer.get(), quads, batch));
    // Preparing may have put work through the batch, so its counts are cleared before the frames
    // are drawn.
    batch.TakeStats();
    std::vector<Uint32> direct = frame(nullptr);
    // Taking the statistics also resets them. Without this call the directly drawn quad would be
    // added to the count checked below.
    batch.TakeStats();
    std::vector<Uint32> cached = frame(&layer);
    // The quad covers rows 5..30, which is 25 rows, and lies within one 64 pixel wide tile.
    // Drawing those rows at full width would fill 200 * 25 pixels instead.
    EXPECT_DOUBLE_EQ(batch.TakeStats().filledPixels, 64 * 25);  // one tile of the picture's rows
    for (std::size_t i = 0; i < direct.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            ASSERT_NEAR((direct[i] >> shift) & 0xff, (cached[i] >> shift) & 0xff, 1)
                << "pixel " << i % 200 << "," << i / 200;
        }
    }
}

TEST(ClippedTriangleArea, CountsOnlyThePartInsideTheBounds) {
    struct Case {
        SDL_FPoint a, b, c;
        double area;
    };
    const Rect bounds{0, 0, 10, 10};
    // In the second case the whole triangle has an area of 100. The part right of x = 0 has
    // corners (0,0), (10,0) and (0,5), an area of 25. The last case repeats the first with the
    // corners in the opposite order and must not turn negative.
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {10, 0}, {0, 10}, 50},      // inside
             {{-10, 0}, {10, 0}, {-10, 10}, 25},  // three quarters left of the bounds
             {{0, 0}, {40, 0}, {0, 40}, 100},     // covers the bounds
             {{20, 20}, {30, 20}, {20, 30}, 0},   // outside
             {{0, 0}, {0, 10}, {10, 0}, 50},      // wound the other way
         }) {
        EXPECT_NEAR(ClippedTriangleArea(c.a, c.b, c.c, bounds), c.area, 1e-3);
    }
}

}  // namespace
}  // namespace fg
