/*
 * Tests the on-disk cache of rasterised SVG pictures by running the real texture cache, prefetch
 * and writer against a temporary directory. The fixture's tests plant or damage an entry, change
 * the SVG or spoil the directory, then call ShownColour, which plays one start of the program: it
 * builds new caches, draws pic.svg and returns the colour seen. That colour tells where the pixels
 * came from, since a sound planted entry is green while the SVG is red or blue. One start hands
 * state to the next only through files below root_, so the order of file changes and starts within
 * a test matters.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RasterDiskCache.h"
#include "platform/render/RasterPrefetch.h"
#include "platform/render/RasterWriter.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/TextureCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace fg {
namespace {

using Rgb = std::array<int, 3>;

// Channels of only 0 and 255 come through pixel format conversions unchanged, so the disk cache
// tests can compare colours exactly.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
// An 80x40 picture drawn 40x20 needs the 48 px bucket: a 48x24 raster.
constexpr Vec2 kDrawn{40, 20};
// For this picture the bucket is the raster's width, and the 2:1 shape gives the height, hence
// kBucket / 2 wherever a fitting entry is made.
constexpr int kBucket = 48;

// An entry is named after the SVG's content, so tests call this again with the same colour to find
// the entry of a picture. The text must match what was written to pic.svg byte for byte.
std::string SolidSvg(const char* colour) {
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"40\">"
               "<rect width=\"80\" height=\"40\" fill=\"") +
           colour + "\"/></svg>";
}

// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends,
// and a cache started next reads the whole content. An existing file is replaced.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The rasteriser's own raster, as a start without any cache makes it.
SurfacePtr Rasterised(SDL_RWops* svg, int bucket) {
    // The bucket limits both sides and SDL_image keeps the aspect ratio, so 80x40 in a 48x48
    // square comes out as 48x24.
    SurfacePtr raster(IMG_LoadSizedSVG_RW(svg, bucket, bucket));
    // The loader leaves the stream open, so this function takes ownership of the one it is given
    // and closes it.
    SDL_RWclose(svg);
    return raster;
}

// Reads raw characters, so whitespace and zero bytes inside a PNG are kept. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of one colour, as an entry doctored to tell it from the rasteriser's.
std::string SolidPng(int w, int h, Rgb colour) {
    // IMG_SavePNG writes to a path, so the picture takes a detour through a file. The process id
    // in its name keeps test processes running side by side from overwriting each other's.
    fs::path file = fs::temp_directory_path() / ("fg-solid-" + std::to_string(::getpid()) + ".png");
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(image.get(), nullptr,
                 SDL_MapRGBA(image->format, colour[0], colour[1], colour[2], 255));
    IMG_SavePNG(image.get(), file.c_str());
    std::string bytes = ReadFile(file);
    fs::remove(file);
    return bytes;
}

// The cache lives in a temporary XDG_CACHE_HOME, the picture in a temporary asset root, so
// nothing touches the player's own cache.
class RasterDiskCacheTest : public testing::Test {
  protected:
    // The members are initialised before this body runs, so XDG_CACHE_HOME is already set. The
    // cache directory is not made here: a test that plants a file before the first start has to
    // create it.
    RasterDiskCacheTest() {
        fs::create_directories(assets_);
        WriteFile(assets_ / "pic.svg", SolidSvg("#ff0000"));
    }
    // Assets and cache both lie below root_, so one call removes whatever a test left, even after
    // a failed assertion.
    ~RasterDiskCacheTest() override { fs::remove_all(root_); }

    // Asks the same function as the cache's users would, with the environment set by cacheHome_.
    // The optional is dereferenced unchecked, which relies on XDG_CACHE_HOME being an absolute
    // path.
    fs::path CacheDir() const {
        return *RasterDiskCache::DefaultDirectory(std::getenv("XDG_CACHE_HOME"),
                                                  std::getenv("HOME"));
    }
    // The name joins the content key and the bucket, as in key-48.png. A changed SVG therefore
    // gets a file of its own and leaves the old entry in place.
    fs::path EntryFor(const std::string& svg) const {
        return CacheDir() /
               (RasterDiskCache::ContentKey(svg) + "-" + std::to_string(kBucket) + ".png");
    }

    // Draws pic.svg once through a cache that uses the disk cache, with the prefetch of the last
    // run's rasters as a windowed start has it when asked, and answers the colour it showed; the
    // cache's writes are finished on return.
    Rgb ShownColour(bool prefetched = false) {
        TextureCache cache(renderer_.get(), assets_.string());
        auto disk = std::make_unique<RasterDiskCache>(CacheDir());
        // The prefetch must be built before the move below, which leaves disk null. Moving the
        // unique_ptr does not move the object it points to, so the prefetch and the texture cache
        // work with the same disk cache.
        auto prefetch = prefetched ? std::make_unique<RasterPrefetch>(assets_.string(), *disk,
                                                                      disk->PreviousUses())
                                   : nullptr;
        cache.UseDiskCache(std::move(disk), std::move(prefetch));
        cache.BeginGathering();
        // While gathering, the first Get has no texture to give and only notes what is wanted.
        // RasteriseGathered then provides it, and its count is 1 whether the pixels come from an
        // entry, the prefetch or the rasteriser. The second Get finds the texture.
        EXPECT_EQ(cache.Get("pic.svg", kDrawn).texture, nullptr);
        EXPECT_EQ(cache.RasteriseGathered(), 1);
        PictureTexture texture = cache.Get("pic.svg", kDrawn);
        // The ASSERT macros return nothing and so cannot be used in a function with a result. The
        // failure is recorded by hand, and the black returned is a colour no test expects.
        if (texture.texture == nullptr) {
            ADD_FAILURE() << "no texture";
            return {};
        }
        EXPECT_EQ(texture.width, kBucket);
        EXPECT_EQ(texture.height, kBucket / 2);
        // A window draws the picture as its shape's triangles: none would show nothing.
        EXPECT_TRUE(texture.shape != nullptr && !texture.shape->indices.empty())
            << "the picture has no triangles to be drawn with";
        // The texture may be a page larger than the picture, with uv giving the picture's corner
        // as a fraction of the page. Multiplying by the page's size gives pixels, and rounding
        // makes 23.9999 into 24 where a plain cast would give 23.
        int pageW = 0, pageH = 0;
        SDL_QueryTexture(texture.texture, nullptr, nullptr, &pageW, &pageH);
        SDL_Rect picture{static_cast<int>(std::lround(texture.uv.x * pageW)),
                         static_cast<int>(std::lround(texture.uv.y * pageH)), texture.width,
                         texture.height};
        SDL_RenderClear(renderer_.get());
        // Without a destination rectangle the picture is stretched over the whole 8x8 target, so
        // the pixel read at 4,4 is well inside it.
        SDL_RenderCopy(renderer_.get(), texture.texture, &picture, nullptr);
        Uint32 pixel = 0;
        SDL_Rect centre{4, 4, 1, 1};
        // The last argument is the length of a row in bytes, 4 for a single ARGB8888 pixel. In
        // that format red sits in bits 16 to 23, so 0xFFFF0000 is returned as 255, 0, 0.
        SDL_RenderReadPixels(renderer_.get(), &centre, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        return {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                static_cast<int>(pixel & 255)};
    }

    // The cache's entries; none may be a temporary file left behind.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> entries;
        // The directory must exist, as the iterator throws otherwise. Other files, such as the
        // list of used rasters, are checked for the temporary name but not returned.
        for (const auto& file : fs::directory_iterator(CacheDir())) {
            EXPECT_EQ(file.path().filename().string().find(".writing"), std::string::npos);
            if (file.path().extension() == ".png") {
                entries.push_back(file.path().filename());
            }
        }
        return entries;
    }

    // The order of these members matters: assets_ and cacheHome_ are made from root_, and the
    // renderer draws into target_. Destruction runs backwards, so the renderer is gone before its
    // surface is freed.
    fs::path root_ = fs::temp_directory_path() / ("fg-raster-cache-" + std::to_string(::getpid()));
    fs::path assets_ = root_ / "assets";
    ScopedEnv cacheHome_{"XDG_CACHE_HOME", (root_ / "cache").string()};
    SurfacePtr target_{SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer_{SDL_CreateSoftwareRenderer(target_.get())};
};

// An absolute XDG_CACHE_HOME wins. A relative, empty or unset one falls back to .cache in the home
// directory, and without a home there is no directory at all, which callers must be ready for.
TEST(RasterDiskCacheDirectory, FollowsTheXdgRules) {
    struct Case {
        const char* xdgCacheHome;
        const char* home;
        std::optional<fs::path> directory;
    };
    const std::vector<Case> cases{
        {"/var/cache/p", "/home/p", fs::path("/var/cache/p/floeguard/textures-1")},
        {"relative/cache", "/home/p", fs::path("/home/p/.cache/floeguard/textures-1")},
        {"", "/home/p", fs::path("/home/p/.cache/floeguard/textures-1")},
        {nullptr, "/home/p", fs::path("/home/p/.cache/floeguard/textures-1")},
        {nullptr, "", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // A null char pointer must not be streamed, so the message puts a word in its place.
        EXPECT_EQ(RasterDiskCache::DefaultDirectory(c.xdgCacheHome, c.home), c.directory)
            << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)") << " "
            << (c.home ? c.home : "(unset)");
    }
}

TEST_F(RasterDiskCacheTest, AMissRasterisesAndLeavesTheRasterisersExactPixels) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    // One whole entry and no temporary file beside it.
    ASSERT_EQ(Entries().size(), 1u);
    fs::path entry = EntryFor(SolidSvg("#ff0000"));
    ASSERT_TRUE(fs::exists(entry));
    SurfacePtr stored(IMG_Load(entry.c_str()));
    std::string svg = SolidSvg("#ff0000");
    SurfacePtr fresh =
        Rasterised(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), kBucket);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(stored->w, fresh->w);
    ASSERT_EQ(stored->h, fresh->h);
    // The loaded PNG and the fresh raster may differ in pixel format, so both are brought to
    // RGBA32 before their bytes are compared.
    SurfacePtr a(SDL_ConvertSurfaceFormat(stored.get(), SDL_PIXELFORMAT_RGBA32, 0));
    SurfacePtr b(SDL_ConvertSurfaceFormat(fresh.get(), SDL_PIXELFORMAT_RGBA32, 0));
    for (int y = 0; y < a->h; ++y) {
        // Compares w * 4 bytes of each row and steps by the pitch, because a row may end in
        // padding that is not part of the picture.
        ASSERT_EQ(std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch,
                              static_cast<Uint8*>(b->pixels) + y * b->pitch, a->w * 4),
                  0)
            << "row " << y;
    }
}

TEST_F(RasterDiskCacheTest, AHitShowsTheEntryWithoutRasterising) {
    ASSERT_NE(renderer_, nullptr);
    // No start has run yet in this test, so nothing has made the directory the entry is planted
    // in.
    fs::create_directories(CacheDir());
    // Green, though the SVG is red: only the entry can have shown it.
    WriteFile(EntryFor(SolidSvg("#ff0000")), SolidPng(kBucket, kBucket / 2, kGreen));
    test::LogCapture log;
    EXPECT_EQ(ShownColour(), kGreen);
    // A hit is silent: a message here would mean the entry was found wanting.
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

// The planted pictures are green, so a red result proves that the entry was refused and the SVG
// rasterised. Each refusal must log one message that gives the reason and the entry's path.
TEST_F(RasterDiskCacheTest, DamagedEntriesAreNeverShownAndAreRebuilt) {
    ASSERT_NE(renderer_, nullptr);
    const std::string good = SolidPng(kBucket, kBucket / 2, kGreen);
    // A PNG chunk begins with a four-byte length ahead of its type. Stepping back 4 from the
    // type's name finds the start of the end chunk, so cutting there removes that chunk whole and
    // leaves the ones before it intact.
    const std::size_t iend = good.rfind("IEND") - 4;
    struct Case {
        const char* name;
        std::string entry;
        const char* message;
    };
    std::string flipped = good;
    // Changes a single bit and leaves the file's length and signature as they were, so the damage
    // has to be found further in. PNG gives each chunk a checksum for this.
    flipped[good.size() / 2] ^= 0x20;
    // The last two entries are sound PNGs of the wrong size and get a message of their own: 96x48
    // belongs to the next bucket's raster, and 48x48 has the right width but not the picture's 2:1
    // shape.
    const std::vector<Case> cases{
        {"empty", "", "damaged"},
        {"not a PNG", "<html>not a picture</html>", "damaged"},
        {"cut in half", good.substr(0, good.size() / 2), "damaged"},
        {"cut before the end chunk", good.substr(0, iend), "damaged"},
        {"one byte flipped", flipped, "damaged"},
        {"trailing bytes", good + "xx", "damaged"},
        {"another bucket's size", SolidPng(kBucket * 2, kBucket, kGreen), "not the size"},
        {"another shape", SolidPng(kBucket, kBucket, kGreen), "not the size"},
    };
    fs::path entry = EntryFor(SolidSvg("#ff0000"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(CacheDir());
        WriteFile(entry, c.entry);
        {
            // The inner scope keeps the messages of the start that meets the damage apart from
            // those of the start after it.
            test::LogCapture log;
            EXPECT_EQ(ShownColour(), kRed);
            ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
            EXPECT_TRUE(log.Contains(entry.string())) << log.Text();
        }
        // Rebuilt: the next start takes it without a word.
        test::LogCapture log;
        EXPECT_EQ(ShownColour(), kRed);
        EXPECT_TRUE(log.Messages().empty()) << log.Text();
        EXPECT_EQ(Entries().size(), 1u);
    }
}

// A temporary file carries its writer's process id in its name, which is how a start tells the
// leftovers of a dead run from a file that a live process may still be writing.
TEST_F(RasterDiskCacheTest, TemporaryFilesOfKilledRunsAreRemovedOthersKept) {
    ASSERT_NE(renderer_, nullptr);
    fs::create_directories(CacheDir());
    // No process ever has an id above 2^22 - 1, so that run is gone; this one is running.
    const fs::path gone = CacheDir() / ".writing-4194304-0";
    const fs::path running = CacheDir() / (".writing-" + std::to_string(::getpid()) + "-999");
    // No process id follows the prefix, so the file cannot be assigned to a dead run and must
    // stay.
    const fs::path unrelated = CacheDir() / ".writing-notes";
    for (const fs::path& file : {gone, running, unrelated}) {
        WriteFile(file, "half a PNG");
    }
    EXPECT_EQ(ShownColour(), kRed);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(unrelated));
    fs::remove(running);
    fs::remove(unrelated);
}

TEST(RasterWriterBudget, HoldsRastersWithinItsBudgetOrOneAloneAndFreesItOnceWritten) {
    const fs::path dir = fs::temp_directory_path() / ("fg-writer-" + std::to_string(::getpid()));
    RasterDiskCache disk(dir);
    constexpr std::size_t kBudget = RasterWriter::kHeldBytes;
    {
        // Both writers use disk and its directory, so this scope ends them before the directory is
        // removed.
        RasterWriter writer(disk);
        EXPECT_TRUE(writer.Reserve(kBudget * 2)) << "one raster alone may exceed the budget";
        EXPECT_FALSE(writer.Reserve(1)) << "nothing beside it";
        SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_NE(raster, nullptr);
        // The budget belongs to each writer. The first one stays overfull, as nothing is written
        // for its reservation, so the remaining checks need a new one.
        RasterWriter small(disk);
        const std::size_t bytes = SurfaceBytes(*raster);
        EXPECT_TRUE(small.Reserve(bytes));
        // The two reservations add up to kBudget exactly, bytes + (kBudget - bytes), which is
        // still allowed. One byte more is refused.
        EXPECT_TRUE(small.Reserve(kBudget - bytes)) << "exactly the budget fits";
        EXPECT_FALSE(small.Reserve(1));
        small.Write("0123", 16, std::move(raster));
        // Once written its bytes are free again.
        bool freed = false;
        // Polls for up to 1000 rounds of 5 ms, about five seconds, since the bytes come back only
        // when the write is done. The rest of the budget stays reserved, so this Reserve can
        // succeed only with the written raster's bytes. The loop stops at the first success
        // because that takes them again.
        for (int i = 0; i < 1000 && !freed; ++i) {
            freed = small.Reserve(bytes);
            SDL_Delay(5);
        }
        EXPECT_TRUE(freed);
    }
    fs::remove_all(dir);
}

TEST_F(RasterDiskCacheTest, AChangedSvgIsRasterisedAnewNotTakenFromTheOldEntry) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    WriteFile(assets_ / "pic.svg", SolidSvg("#0000ff"));
    // The path is the same as before, but the new content has another key, so the red entry is not
    // found for it.
    EXPECT_EQ(ShownColour(), kBlue);
    EXPECT_TRUE(fs::exists(EntryFor(SolidSvg("#0000ff"))));
    // And back: the old entry was never overwritten, so it serves again.
    WriteFile(assets_ / "pic.svg", SolidSvg("#ff0000"));
    EXPECT_EQ(ShownColour(), kRed);
}

// A failing write must not keep the picture from being shown, and it is reported with one message
// in each start.
TEST_F(RasterDiskCacheTest, AnUnwritableCacheRasterisesAsWithoutOneAndSaysSoOnce) {
    ASSERT_NE(renderer_, nullptr);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // In the first case no directory can be made below a plain file. In the second, a directory
    // with something in it stands where the entry belongs, and a file cannot be renamed over that.
    const std::vector<Case> cases{
        // Tests run as root too, for whom no permission bit stops a write.
        {"its place is a file",
         [this] {
             fs::create_directories(root_);
             WriteFile(root_ / "cache", "a file, not a directory");
         }},
        {"entries cannot be renamed into place",
         [this] { fs::create_directories(EntryFor(SolidSvg("#ff0000")) / "in-the-way"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ / "cache");
        c.spoil();
        // Runs two starts on the same spoiled cache: the second has to report the trouble again,
        // as the single message is counted per start.
        for (int start = 0; start < 2; ++start) {
            test::LogCapture log;
            EXPECT_EQ(ShownColour(), kRed);
            ASSERT_EQ(log.Messages().size(), 1u) << log.Text();
            EXPECT_TRUE(log.Contains("cannot keep rasterised pictures")) << log.Text();
        }
        fs::remove_all(root_ / "cache");
    }
}

TEST_F(RasterDiskCacheTest, AStartPrefetchesWhatTheLastRunUsedFromTheDisk) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    // Opened only after ShownColour has returned and its own caches are gone, so the list that run
    // left can be read.
    RasterDiskCache cache(CacheDir());
    const std::vector<RasterUse> lastRun{{"pic.svg", kBucket}};
    ASSERT_EQ(cache.PreviousUses(), lastRun);
    // Green, though the SVG is red: only the entry can have given it.
    WriteFile(EntryFor(SolidSvg("#ff0000")), SolidPng(kBucket, kBucket / 2, kGreen));
    RasterPrefetch prefetch(assets_.string(), cache, cache.PreviousUses());
    EXPECT_FALSE(prefetch.Take("pic.svg", kBucket * 2));  // never listed
    // Take answers with an empty optional for a raster it does not have, so the result is asserted
    // before it is used.
    std::optional<RasterPrefetch::Raster> loaded = prefetch.Take("pic.svg", kBucket);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded->surface, nullptr);
    EXPECT_EQ(loaded->key, RasterDiskCache::ContentKey(SolidSvg("#ff0000")));
    // The flag is false for pixels read from an entry. The next test shows it set for a raster
    // made from the SVG.
    EXPECT_FALSE(loaded->fresh);
    Uint8 r = 0, g = 0, b = 0;
    // Reads the top left pixel as one 32-bit value, which needs a surface of four bytes per pixel.
    // In a picture of one colour any pixel would do.
    SDL_GetRGB(*static_cast<Uint32*>(loaded->surface->pixels), loaded->surface->format, &r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), kGreen);
    EXPECT_FALSE(prefetch.Take("pic.svg", kBucket));  // handed over once
}

// A prefetch hands over a sound entry or a raster it made itself from the SVG as it is now,
// never a damaged or stale entry.
TEST_F(RasterDiskCacheTest, APrefetchRasterisesWhatTheDiskCacheLacksOrHasDamaged) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    RasterDiskCache cache(CacheDir());
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::optional<Rgb> handedOver;  // fresh from the rasteriser
    };
    // Each case spoils one thing after a good start. With the SVG removed nothing may be handed
    // over, although the entry made from its old content is still on disk.
    const std::vector<Case> cases{
        {"entry removed", [&] { fs::remove(EntryFor(SolidSvg("#ff0000"))); }, kRed},
        {"entry damaged", [&] { WriteFile(EntryFor(SolidSvg("#ff0000")), "PNG?"); }, kRed},
        {"SVG changed", [&] { WriteFile(assets_ / "pic.svg", SolidSvg("#0000ff")); }, kBlue},
        {"SVG removed", [&] { fs::remove(assets_ / "pic.svg"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have changed or removed the SVG or its entry. Writing the red SVG
        // and running a start restores both, so the cases do not depend on each other.
        WriteFile(assets_ / "pic.svg", SolidSvg("#ff0000"));
        EXPECT_EQ(ShownColour(), kRed);
        c.spoil();
        test::LogCapture log;
        RasterPrefetch prefetch(assets_.string(), cache, cache.PreviousUses());
        std::optional<RasterPrefetch::Raster> raster = prefetch.Take("pic.svg", kBucket);
        // Stops the test on a mismatch, because handedOver is dereferenced below whenever there is
        // a raster.
        ASSERT_EQ(raster.has_value(), c.handedOver.has_value());
        if (raster) {
            EXPECT_TRUE(raster->fresh);
            ASSERT_NE(raster->surface, nullptr);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(*static_cast<Uint32*>(raster->surface->pixels), raster->surface->format, &r,
                       &g, &b);
            EXPECT_EQ((Rgb{r, g, b}), *c.handedOver);
        }
    }
}

TEST_F(RasterDiskCacheTest, AStartWithItsPrefetchShowsTheEntryOrTheNewArtAndKeepsIt) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    WriteFile(EntryFor(SolidSvg("#ff0000")), SolidPng(kBucket, kBucket / 2, kGreen));
    EXPECT_EQ(ShownColour(true), kGreen);
    WriteFile(assets_ / "pic.svg", SolidSvg("#0000ff"));
    // The list of used rasters names a path and a bucket, not the content. The prefetch therefore
    // still asks for pic.svg, finds no entry under the new content's key and must rasterise the
    // blue art.
    EXPECT_EQ(ShownColour(true), kBlue);
    WriteFile(EntryFor(SolidSvg("#0000ff")), SolidPng(kBucket, kBucket / 2, kGreen));
    EXPECT_EQ(ShownColour(true), kGreen);  // the new art's raster was kept, and is read now
}

TEST_F(RasterDiskCacheTest, TheListOfUsedRastersPutsTheLatestRunFirstAndSurvivesDamage) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(ShownColour(), kRed);
    WriteFile(assets_ / "other.svg", SolidSvg("#0000ff"));
    {
        TextureCache cache(renderer_.get(), assets_.string());
        cache.UseDiskCache(std::make_unique<RasterDiskCache>(CacheDir()));
        // Without BeginGathering the first Get already returns a texture. The 2:1 picture drawn 16
        // wide uses the 16 px bucket, which the list must name below.
        EXPECT_NE(cache.Get("other.svg", {16, 8}).texture, nullptr);
    }
    // The earlier run's raster stays in the list behind that of the latest run, which did not use
    // it.
    const std::vector<RasterUse> both{{"other.svg", 16}, {"pic.svg", kBucket}};
    EXPECT_EQ(RasterDiskCache(CacheDir()).PreviousUses(), both);

    // Each text has one fault: no path, a bucket that is no number, a negative bucket, no space
    // between bucket and path. A damaged list counts as empty, so a start goes on with nothing to
    // prefetch.
    for (const char* damaged : {"16\n", "x other.svg\n", "-3 other.svg\n", "16other.svg\n"}) {
        SCOPED_TRACE(damaged);
        WriteFile(CacheDir() / "rasters-used.txt", damaged);
        test::LogCapture log;
        EXPECT_TRUE(RasterDiskCache(CacheDir()).PreviousUses().empty());
        EXPECT_EQ(log.Messages().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("rasters-used.txt is damaged")) << log.Text();
        EXPECT_EQ(ShownColour(), kRed);  // and the run writes it anew
        const std::vector<RasterUse> lastRun{{"pic.svg", kBucket}};
        // Only pic.svg is left: what the list held of other.svg was lost with the damage.
        EXPECT_EQ(RasterDiskCache(CacheDir()).PreviousUses(), lastRun);
    }
}

TEST(RasterDiskCacheSize, AcceptsTheRasterisersOwnSizeOfEveryGameSvgAndNoOther) {
    const fs::path assets = FG_SOURCE_DIR "/assets";
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    TextureCache cache(renderer.get(), assets.string());
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".svg") {
            continue;
        }
        std::string path = fs::relative(entry.path(), assets).string();
        // The cache takes paths relative to its asset root, so the absolute path found by the
        // iterator is cut down first.
        Vec2 natural = cache.NaturalSize(path);
        for (int bucket : {24, 96}) {
            SurfacePtr raster = Rasterised(SDL_RWFromFile(entry.path().c_str(), "rb"), bucket);
            ASSERT_NE(raster, nullptr) << path;
            Vec2 size{static_cast<float>(raster->w), static_cast<float>(raster->h)};
            EXPECT_TRUE(FitsBucket(size, bucket, natural)) << path << " at " << bucket;
            // A raster must not pass for a bucket twice as large, nor with 4 pixels added to each
            // side. A 2:1 picture, for example, gives 24x12 in bucket 24, so neither bucket 48 nor
            // a size of 28x16 may be accepted with it.
            EXPECT_FALSE(FitsBucket(size, bucket * 2, natural)) << path << " at " << bucket;
            EXPECT_FALSE(FitsBucket(size + Vec2{4, 4}, bucket, natural)) << path;
        }
        ++checked;
    }
    // Without this the test would pass on a folder in which no SVG is found.
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace fg
