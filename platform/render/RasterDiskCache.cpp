/*
 * Keeps finished rasters as PNG files and gives them back only after checking both their bytes and
 * their size. Reading runs from ReadEntry to Decode, which passes the bytes through a
 * chunk-by-chunk check, the PNG decoder and FitsBucket; a miss at any step returns nothing, so the
 * caller rasterises. Writing, for entries and for the list of uses alike, goes to a temporary file
 * in the same directory that is then renamed into place. The writers share one flag: the first
 * failure clears it for the rest of the object's life, while reading goes on regardless.
 */
#include "platform/render/RasterDiskCache.h"

#include <SDL2/SDL_image.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <system_error>

#include "platform/os/WholeFile.h"
#include "platform/util/Log.h"
#include "platform/util/Sha256.h"

namespace fs = std::filesystem;

namespace fg {
namespace {

// Raised whenever entries written by older builds must no longer be read.
constexpr const char* kEntriesDirectory = "textures-1";

// Which rasters runs used, one "BUCKET PATH" a line.
constexpr const char* kUsesFile = "rasters-used.txt";

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const unsigned char* bytes) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands
    // in the sign bit of an int.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Every chunk whole with its checksum right, and the end chunk last: a truncated or damaged file
// fails here, even where the decoder would take what it can.
bool IsWholePng(std::string_view file) {
    // The length test comes first because the comparison reads eight bytes.
    if (file.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(),
                    reinterpret_cast<const unsigned char*>(file.data()))) {
        return false;
    }
    std::size_t at = kPngSignature.size();
    // Twelve bytes is the smallest chunk: length, type and checksum, four each. `at` never passes
    // the file's end, so the subtraction cannot wrap.
    while (file.size() - at >= 12) {
        const auto* chunk = reinterpret_cast<const unsigned char*>(file.data() + at);
        std::uint32_t length = BigEndian32(chunk);
        // Compared by subtraction, since adding 12 to a huge stored length could overflow. Past
        // this test the whole chunk lies inside the file.
        if (length > file.size() - at - 12) {
            return false;
        }
        // The checksum covers the type and the data but not the length field, hence the start at 4
        // and the 4 extra bytes.
        uLong crc = crc32(0, chunk + 4, static_cast<uInt>(length + 4));
        if (crc != BigEndian32(chunk + 8 + length)) {
            return false;
        }
        at += 12 + length;
        // `at` is already past the chunk, so this steps back to its type: a 13-byte chunk at 8
        // moves `at` to 33, and 33 - 8 - 13 = 12 is where its type begins.
        if (std::string_view(file.data() + at - 8 - length, 4) == "IEND") {
            return at == file.size();
        }
    }
    return false;
}

}  // namespace

bool FitsBucket(Vec2 size, int bucket, Vec2 naturalSize) {
    float longest = std::max(naturalSize.x, naturalSize.y);
    // Keeps zero out of the division below.
    if (!(longest > 0) || !(std::min(naturalSize.x, naturalSize.y) > 0)) {
        return false;
    }
    // The natural size is rounded up to whole pixels, the rasteriser's own is not: the shorter
    // edge may differ a little more than a pixel on long thin pictures.
    auto near = [&](float actual, float natural) {
        // For a natural size of 200x50 and bucket 128 the expected height is 50 * 128 / 200 = 32,
        // with a tolerance of 3.56, so 29 to 35 pass.
        float expected = natural * static_cast<float>(bucket) / longest;
        return std::fabs(actual - expected) <= 1.0f + 0.02f * static_cast<float>(bucket);
    };
    // The longest edge is held to one pixel, as the tolerance in `near` grows with the bucket.
    bool longEdge = std::fabs(std::max(size.x, size.y) - static_cast<float>(bucket)) <= 1.0f;
    return longEdge && near(size.x, naturalSize.x) && near(size.y, naturalSize.y);
}

RasterDiskCache::RasterDiskCache(fs::path directory) : directory_(std::move(directory)) {
    std::error_code error;
    fs::create_directories(directory_, error);
    if (error) {
        GiveUpWriting(error.message());
        return;
    }
    ReadUses();
}

void RasterDiskCache::ReadUses() {
    fs::path file = directory_ / kUsesFile;
    std::ifstream in(file);
    if (!in) {
        return;  // no run has ended here yet
    }
    std::string line;
    while (std::getline(in, line)) {
        std::size_t space = line.find(' ');
        int bucket = 0;
        auto [end, error] =
            std::from_chars(line.data(), line.data() + std::min(space, line.size()), bucket);
        // The missing space is tested first; the later tests use its position. Only the first
        // space splits the line, so a path may contain spaces.
        if (space == std::string::npos || error != std::errc{} || end != line.data() + space ||
            bucket <= 0 || space + 1 == line.size()) {
            log::Warn("texture cache: {} is damaged; it is written anew when the game closes",
                      file.string());
            // Lines already read are dropped too: the list is taken whole or not at all.
            previousUses_.clear();
            return;
        }
        previousUses_.push_back({line.substr(space + 1), bucket});
    }
}

void RasterDiskCache::StoreUses(const std::vector<RasterUse>& uses) {
    if (!writable_) {
        return;
    }
    fs::path temporary = TemporaryPath();
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temporary);
        for (const RasterUse& use : uses) {
            out << use.bucket << ' ' << use.path << '\n';
        }
        // Flushing brings out errors still hidden in the buffer, so a partly written list never
        // replaces the previous one.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            GiveUpWriting("cannot write " + temporary.string());
            return;
        }
    }
    std::error_code error;
    fs::rename(temporary, directory_ / kUsesFile, error);
    if (error) {
        fs::remove(temporary, error);
        GiveUpWriting(error.message());
    }
}

fs::path RasterDiskCache::TemporaryPath() {
    // Unique among this run's writers and other runs: two games may start together.
    return directory_ /
           (".writing-" + std::to_string(::getpid()) + "-" + std::to_string(nextTemporary_++));
}

std::optional<fs::path> RasterDiskCache::DefaultDirectory(const char* xdgCacheHome,
                                                          const char* home) {
    // A relative XDG_CACHE_HOME is invalid by the XDG rules and ignored.
    if (xdgCacheHome && xdgCacheHome[0] == '/') {
        return fs::path(xdgCacheHome) / "floeguard" / kEntriesDirectory;
    }
    if (home && home[0] != '\0') {
        return fs::path(home) / ".cache" / "floeguard" / kEntriesDirectory;
    }
    return std::nullopt;
}

std::string RasterDiskCache::ContentKey(std::string_view svgBytes) {
    return Sha256Hex(svgBytes);
}

fs::path RasterDiskCache::EntryPath(const std::string& key, int bucket) const {
    return directory_ / (key + "-" + std::to_string(bucket) + ".png");
}

SurfacePtr RasterDiskCache::Load(const std::string& key, int bucket, Vec2 naturalSize) const {
    std::optional<std::string> file = ReadEntry(key, bucket);
    return file ? Decode(key, bucket, naturalSize, *file) : nullptr;
}

std::optional<std::string> RasterDiskCache::ReadEntry(const std::string& key, int bucket) const {
    if (key.empty()) {
        return std::nullopt;
    }
    fs::path entry = EntryPath(key, bucket);
    std::error_code error;
    // An absent entry is an ordinary miss and stays silent; only one that exists but cannot be
    // read is reported.
    if (!fs::is_regular_file(entry, error)) {
        return std::nullopt;  // not made yet
    }
    std::optional<std::string> file = ReadWholeFile(entry);
    if (!file) {
        log::Warn("texture cache: {} cannot be read; rasterising the picture again",
                  entry.string());
    }
    return file;
}

SurfacePtr RasterDiskCache::Decode(const std::string& key, int bucket, Vec2 naturalSize,
                                   const std::string& entryBytes) const {
    fs::path entry = EntryPath(key, bucket);
    SurfacePtr raster;
    // Checked before decoding, because the decoder may accept a truncated picture.
    if (IsWholePng(entryBytes)) {
        SDL_RWops* rw = SDL_RWFromConstMem(entryBytes.data(), static_cast<int>(entryBytes.size()));
        raster.reset(IMG_LoadPNG_RW(rw));
        // The loader leaves its source open, so it is closed here whether or not decoding worked.
        SDL_RWclose(rw);
    }
    if (!raster) {
        log::Warn("texture cache: {} is damaged; rasterising the picture again", entry.string());
        return nullptr;
    }
    Vec2 size{static_cast<float>(raster->w), static_cast<float>(raster->h)};
    if (!FitsBucket(size, bucket, naturalSize)) {
        log::Warn(
            "texture cache: {} is {}x{}, not the size of its {} px bucket; rasterising the "
            "picture again",
            entry.string(), raster->w, raster->h, bucket);
        return nullptr;
    }
    return raster;
}

void RasterDiskCache::Store(const std::string& key, int bucket, SDL_Surface& raster) {
    if (key.empty() || !writable_) {
        return;
    }
    fs::path entry = EntryPath(key, bucket);
    fs::path temporary = TemporaryPath();
    if (IMG_SavePNG(&raster, temporary.c_str()) != 0) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        GiveUpWriting(SDL_GetError());
        return;
    }
    std::error_code error;
    // Two threads storing the same entry each rename their own finished file, so readers find one
    // or the other complete.
    fs::rename(temporary, entry, error);
    if (error) {
        fs::remove(temporary, error);
        GiveUpWriting(error.message());
    }
}

void RasterDiskCache::RemoveLeftovers() {
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(directory_, error)) {
        // .writing-PID-N
        std::string name = file.path().filename().string();
        constexpr std::string_view kPrefix = ".writing-";
        if (!name.starts_with(kPrefix)) {
            continue;
        }
        pid_t pid = 0;
        const char* digits = name.data() + kPrefix.size();
        auto [end, parsed] = std::from_chars(digits, name.data() + name.size(), pid);
        // Zero and negative numbers are refused because kill takes them to mean process groups.
        if (parsed != std::errc{} || *end != '-' || pid <= 0) {
            continue;
        }
        // Signal 0 delivers nothing and only asks whether the process exists. Any error but ESRCH,
        // such as lacking permission, means it may still be running, so its file stays.
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            fs::remove(file.path(), error);
        }
    }
}

void RasterDiskCache::GiveUpWriting(const std::string& why) {
    // The exchange returns the old value, so when several threads fail at once only one logs.
    if (writable_.exchange(false)) {
        log::Warn(
            "texture cache: cannot keep rasterised pictures in {} ({}); they are rasterised "
            "again at every start",
            directory_.string(), why);
    }
}

}  // namespace fg
