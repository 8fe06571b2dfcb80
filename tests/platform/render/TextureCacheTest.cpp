#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/SdlHandles.h"
#include "platform/render/TextureCache.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

const std::string kFixtures = FG_SOURCE_DIR "/tests/fixtures";

Vec2 TextureSize(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// A software renderer on a small surface: textures need a renderer, not a window.
class TextureCacheTest : public testing::Test {
  protected:
    SurfacePtr target_{SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};
};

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

TEST_F(TextureCacheTest, SvgIsRasterisedOncePerBucketAtTheBucketsSize) {
    ASSERT_NE(renderer_, nullptr);
    TextureCache cache(renderer_.get(), kFixtures);
    EXPECT_EQ(cache.NaturalSize("quadrants.svg"), (Vec2{80, 40}));
    EXPECT_FLOAT_EQ(cache.AspectRatio("quadrants.svg"), 2);

    // 20 and 24 px wide both need the 24 px bucket; 60x20 needs 60 px, so the 64 px bucket.
    SDL_Texture* small = cache.Get("quadrants.svg", {20, 10});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(cache.Get("quadrants.svg", {24, 12}), small);
    EXPECT_EQ(TextureSize(small), (Vec2{24, 12}));

    SDL_Texture* larger = cache.Get("quadrants.svg", {60, 20});
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, small);
    EXPECT_EQ(TextureSize(larger), (Vec2{64, 32}));  // crisp: as many pixels as drawn

    // A squashed quad needs the bucket of its more demanding side.
    EXPECT_EQ(TextureSize(cache.Get("quadrants.svg", {10, 30})), (Vec2{64, 32}));
    EXPECT_EQ(cache.Get("quadrants.svg", {22, 11}), small);  // the small one is kept
}

TEST_F(TextureCacheTest, PngLoadsOnceWhateverTheSize) {
    ASSERT_NE(renderer_, nullptr);
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fg-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 10, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(image.get(), (root / "tile.png").c_str()), 0);

    TextureCache cache(renderer_.get(), root.string());
    SDL_Texture* texture = cache.Get("tile.png", {6, 3});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.Get("tile.png", {600, 300}), texture);
    EXPECT_EQ(TextureSize(texture), (Vec2{6, 3}));
    EXPECT_FLOAT_EQ(cache.AspectRatio("tile.png"), 2);
    std::filesystem::remove_all(root);
}

TEST_F(TextureCacheTest, UnreadablePicturesAreReportedOnceAndYieldNull) {
    ASSERT_NE(renderer_, nullptr);
    TextureCache cache(renderer_.get(), kFixtures);
    for (const char* path : {"no/such/picture.svg", "broken.svg"}) {
        SCOPED_TRACE(path);
        test::LogCapture log;
        EXPECT_EQ(cache.Get(path, {32, 32}), nullptr);
        EXPECT_EQ(cache.Get(path, {512, 512}), nullptr);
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
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        SurfacePtr decoded(IMG_Load(entry.path().c_str()));
        ASSERT_NE(decoded, nullptr) << entry.path();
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
