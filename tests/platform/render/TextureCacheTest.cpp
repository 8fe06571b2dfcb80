/*
 * Asks a TextureCache for pictures at given drawn sizes and checks what comes back: the size of
 * the raster, where its texels are kept, its shape, and what happens when a picture cannot be
 * read. A request is rounded up to a bucket, and the result names a texture plus the uv rectangle
 * the picture occupies in it, which may be part of a shared page. Rendering goes through SDL's
 * software renderer, so pixels can be read back and compared exactly. Pictures come from the
 * fixture folder, from the game's assets or from temporary folders that the tests fill before
 * asking the cache.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/SdlHandles.h"
#include "platform/render/SvgRaster.h"
#include "platform/render/TextureCache.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

const std::string kFixtures = FG_SOURCE_DIR "/tests/fixtures";

Vec2 TextureSize(const PictureTexture& texture) {
    return {static_cast<float>(texture.width), static_cast<float>(texture.height)};
}

// The texture pointer alone is not enough, because different pictures can lie on the same atlas
// page; the uv rectangle tells them apart.
bool SameTexels(const PictureTexture& a, const PictureTexture& b) {
    return a.texture == b.texture && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.uv.w == b.uv.w &&
           a.uv.h == b.uv.h;
}

// A software renderer on a small surface: textures need a renderer, not a window.
class TextureCacheTest : public testing::Test {
  protected:
    // Must be declared before renderer_, which draws into this surface: members are built in this
    // order and destroyed in reverse, so the surface outlives the renderer.
    SurfacePtr target_{SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};
};

// Up to 1024 the buckets go 16, 24, 32, 48, 64 and so on, and beyond that in steps of 256 up to
// 4096. A size equal to a bucket stays in it, while 16.01 already goes to 24 and 1024.5 to 1280.
// Zero and NaN get the smallest bucket, and sizes past the end get the largest.
TEST(TextureCacheBuckets, RoundUpToHalfOctavesThenToQuarterKilopixels) {
    struct Case {
        float px;
        int bucket;
    };
    const std::vector<Case> cases{
        {0, 16},      {1, 16},      {16, 16},     {16.01f, 24},
        {24, 24},     {25, 32},     {33, 48},     {100, 128},
        {129, 192},   {1000, 1024}, {1024, 1024}, {1024.5f, 1280},
        {1500, 1536}, {1792, 1792},  // the sky at 720 rows
        {2560, 2560},                // the scenery at 720 rows
        {2561, 2816}, {4000, 4096}, {1e7f, 4096}, {std::numeric_limits<float>::quiet_NaN(), 16},
    };
    for (Case c : cases) {
        EXPECT_EQ(TextureCache::BucketFor(c.px), c.bucket) << c.px;
    }
}

// The bucket is a width, and the height follows from the picture's 2:1 ratio. A request of 10x30
// is led by its height: 30 px high means 60 px wide, hence the 64 px bucket and a raster of 64x32.
TEST_F(TextureCacheTest, SvgIsRasterisedOncePerBucketAtTheBucketsSize) {
    ASSERT_NE(renderer_, nullptr);
    TextureCache cache(renderer_.get(), kFixtures);
    EXPECT_EQ(cache.NaturalSize("quadrants.svg"), (Vec2{80, 40}));
    EXPECT_FLOAT_EQ(cache.AspectRatio("quadrants.svg"), 2);

    // 20 and 24 px wide both need the 24 px bucket; 60x20 needs 60 px, so the 64 px bucket.
    PictureTexture small = cache.Get("quadrants.svg", {20, 10});
    ASSERT_NE(small.texture, nullptr);
    // A second request that falls in the same bucket must return the very same texels, not a new
    // raster of equal size.
    EXPECT_TRUE(SameTexels(cache.Get("quadrants.svg", {24, 12}), small));
    EXPECT_EQ(TextureSize(small), (Vec2{24, 12}));

    PictureTexture larger = cache.Get("quadrants.svg", {60, 20});
    ASSERT_NE(larger.texture, nullptr);
    EXPECT_FALSE(SameTexels(larger, small));
    EXPECT_EQ(TextureSize(larger), (Vec2{64, 32}));  // crisp: as many pixels as drawn

    // A squashed quad needs the bucket of its more demanding side.
    EXPECT_EQ(TextureSize(cache.Get("quadrants.svg", {10, 30})), (Vec2{64, 32}));
    EXPECT_TRUE(SameTexels(cache.Get("quadrants.svg", {22, 11}), small));  // the small one is kept
}

// Small rasters share atlas pages; one larger than kAtlasMaxSide on a side keeps a texture of
// its own. Either way the quad shows exactly what a texture made from the raster alone shows,
// soft edges and translucent texels included, tinted or not.
TEST_F(TextureCacheTest, PicturesDrawAsFromATextureOfTheirOwnWhereverTheyAreKept) {
    // The fixture's 8x8 surface is too small here: the quads reach beyond x = 45.
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_NE(renderer, nullptr);
    TextureCache cache(renderer.get(), kFixtures);
    // Clears the target, draws one textured quad and returns the whole target as pixels, so that
    // two calls can be compared with a single equality.
    auto draw = [&](SDL_Texture* texture, SDL_FRect uv, const std::array<SDL_FPoint, 4>& at,
                    SDL_Color tint) {
        // The opaque, coloured background shows through soft edges and translucent texels, so a
        // difference in their alpha changes the pixels.
        SDL_SetRenderDrawColor(renderer.get(), 20, 30, 60, 255);
        SDL_RenderClear(renderer.get());
        float u1 = uv.x + uv.w, v1 = uv.y + uv.h;
        std::array<SDL_Vertex, 4> corners{
            SDL_Vertex{at[0], tint, {uv.x, uv.y}}, SDL_Vertex{at[1], tint, {u1, uv.y}},
            SDL_Vertex{at[2], tint, {u1, v1}}, SDL_Vertex{at[3], tint, {uv.x, v1}}};
        // Two triangles sharing the diagonal from corner 0 to corner 2; the corners go round the
        // quad from the top left of the uv rectangle.
        constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer.get(), texture, corners.data(), 4, kQuad.data(), 6);
        // The row length passed to SDL below is in bytes, four for each ARGB8888 pixel.
        std::vector<Uint32> pixels(48 * 48);
        SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             48 * 4);
        return pixels;
    };
    struct Case {
        const char* name;
        Vec2 drawn;  // asked of the cache
        bool inAtlas;
        std::array<SDL_FPoint, 4> at;  // where the quad lands
    };
    // The first quad is 24x12 at whole pixels, exactly the size of its raster, so texels map one
    // to one. The others use fractional corners or a turn, where filtering near the picture's edge
    // would reveal texels of a neighbour on the page.
    const std::vector<Case> cases{
        {"small, whole pixels", {20, 10}, true, {{{5, 7}, {29, 7}, {29, 19}, {5, 19}}}},
        {"small, scaled up",
         {40, 20},
         true,
         {{{2.3f, 3.6f}, {45.1f, 3.6f}, {45.1f, 30}, {2.3f, 30}}}},
        {"small, turned", {60, 30}, true, {{{10, 2}, {44, 16}, {36, 36}, {3, 22}}}},
        {"large, turned", {300, 150}, false, {{{10, 2}, {44, 16}, {36, 36}, {3, 22}}}},
    };
    for (const char* picture : {"quadrants.svg", "disc.svg"}) {
        std::string svg;
        {
            std::ifstream in(kFixtures + "/" + picture);
            svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(picture) + ", " + c.name);
            PictureTexture kept = cache.Get(picture, c.drawn);
            ASSERT_NE(kept.texture, nullptr);
            // The width alone picks the bucket because the requests and both pictures have a ratio
            // of 2:1.
            int bucket = TextureCache::BucketFor(c.drawn.x);
            EXPECT_EQ(TextureSize(kept), (Vec2{static_cast<float>(bucket), bucket / 2.0f}));
            // A picture with a texture of its own spans the full uv range, so a width below 1
            // means that it shares a page.
            EXPECT_EQ(kept.uv.w < 1, c.inAtlas);
            SurfacePtr raster = RasteriseSvg(svg, bucket, bucket);
            ASSERT_NE(raster, nullptr);
            TexturePtr own(SDL_CreateTextureFromSurface(renderer.get(), raster.get()));
            // Blending and linear filtering are set on the reference explicitly, since they affect
            // the drawn pixels and the comparison should depend on the texels alone.
            SDL_SetTextureBlendMode(own.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(own.get(), SDL_ScaleModeLinear);
            // White leaves the texels as they are; the second tint scales each colour channel
            // differently and the alpha too.
            for (SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{250, 200, 100, 220}}) {
                EXPECT_EQ(draw(kept.texture, kept.uv, c.at, tint),
                          draw(own.get(), {0, 0, 1, 1}, c.at, tint));
            }
        }
    }
}

// Wherever a raster is kept, its shape comes with it, made from that raster: the ellipse's
// corners are left out at either size.
TEST_F(TextureCacheTest, PicturesComeWithTheShapeOfTheirRaster) {
    ASSERT_NE(renderer_, nullptr);
    TextureCache cache(renderer_.get(), kFixtures);
    // 200 falls in the 256 px bucket and 300 in the 384 px one, which gives one picture on a page
    // and one on a texture of its own.
    for (Vec2 drawn : {Vec2{200, 100}, Vec2{300, 150}}) {
        PictureTexture kept = cache.Get("disc.svg", drawn);
        ASSERT_NE(kept.shape, nullptr) << drawn.x;
        // An ellipse that touches all four sides of its box covers pi / 4 of it, about 0.79, so
        // the bound tells it from a full rectangle.
        EXPECT_LT(kept.shape->area, 0.95) << drawn.x;
        EXPECT_TRUE(kept.shape->opaque.empty()) << "its fill is translucent";
    }
    EXPECT_LT(cache.Get("disc.svg", {200, 100}).uv.w, 1) << "the smaller one is in the atlas";
}

// Pictures fill a page, then open the next; those on one page never overlap.
TEST_F(TextureCacheTest, FullAtlasPagesOpenNewOnes) {
    ASSERT_NE(renderer_, nullptr);
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fg-atlas-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    TextureCache cache(renderer_.get(), root.string());
    std::vector<PictureTexture> kept;
    // Three framed pictures take 774 texels of a row and a fourth would need 1032, hence three by
    // three; twelve pictures fill one page and leave three for the next.
    for (int i = 0; i < 12; ++i) {  // 258 texels framed: nine to a 1024 page
        // Each picture needs its own name, as a repeated one would get the texels already kept.
        std::string name = "square" + std::to_string(i) + ".svg";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the cache reads it.
        std::ofstream(root / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                      "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>";
        kept.push_back(cache.Get(name, {256, 256}));
        ASSERT_NE(kept.back().texture, nullptr);
        EXPECT_LT(kept.back().uv.w, 1);
    }
    EXPECT_NE(kept.front().texture, kept.back().texture);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            SDL_FRect a = kept[i].uv, b = kept[j].uv;
            // Two pictures are apart if they lie on different textures or if one ends before the
            // other begins along either axis; touching edges are allowed.
            bool apart = kept[i].texture != kept[j].texture || a.x + a.w <= b.x ||
                         b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "pictures " << i << " and " << j << " overlap";
        }
    }
    std::filesystem::remove_all(root);
}

TEST_F(TextureCacheTest, PngLoadsOnceWhateverTheSize) {
    ASSERT_NE(renderer_, nullptr);
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fg-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 10, 20, 30, 255));
    // IMG_SavePNG returns 0 on success.
    ASSERT_EQ(IMG_SavePNG(image.get(), (root / "tile.png").c_str()), 0);

    TextureCache cache(renderer_.get(), root.string());
    PictureTexture texture = cache.Get("tile.png", {6, 3});
    ASSERT_NE(texture.texture, nullptr);
    // A PNG has a fixed number of pixels, so a request a hundred times larger still gets the 6x3
    // texture.
    EXPECT_TRUE(SameTexels(cache.Get("tile.png", {600, 300}), texture));
    EXPECT_EQ(TextureSize(texture), (Vec2{6, 3}));
    EXPECT_FLOAT_EQ(cache.AspectRatio("tile.png"), 2);
    std::filesystem::remove_all(root);
}

// Four calls on a bad path give a null texture twice, a size of 0x0 and a ratio of 1, yet log one
// message between them. The two Get calls ask for different buckets, so the failure has to be
// remembered for the path and not for the size.
TEST_F(TextureCacheTest, UnreadablePicturesAreReportedOnceAndYieldNull) {
    ASSERT_NE(renderer_, nullptr);
    TextureCache cache(renderer_.get(), kFixtures);
    for (const char* path : {"no/such/picture.svg", "broken.svg"}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so the count below belongs to that path alone.
        test::LogCapture log;
        EXPECT_EQ(cache.Get(path, {32, 32}).texture, nullptr);
        EXPECT_EQ(cache.Get(path, {512, 512}).texture, nullptr);
        EXPECT_EQ(cache.NaturalSize(path), (Vec2{0, 0}));
        EXPECT_FLOAT_EQ(cache.AspectRatio(path), 1);
        ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains(path)) << log.Text();
    }
}

// The natural size is read from the root tag rather than by rasterising: it must be exactly what
// the rasteriser makes of the file, or layouts built on aspect ratios would shift.
TEST_F(TextureCacheTest, NaturalSizeOfEveryGameSvgIsTheRasterisersOwn) {
    const std::filesystem::path assets = FG_SOURCE_DIR "/assets";
    TextureCache cache(renderer_.get(), assets.string());
    // Guards against passing without a single comparison if no SVG is found.
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        SurfacePtr decoded(IMG_Load(entry.path().c_str()));
        ASSERT_NE(decoded, nullptr) << entry.path();
        // The cache was given the asset folder as its root, so it is asked with paths relative to
        // it.
        std::string path = std::filesystem::relative(entry.path(), assets).string();
        EXPECT_EQ(cache.NaturalSize(path),
                  (Vec2{static_cast<float>(decoded->w), static_cast<float>(decoded->h)}))
            << path;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace fg
