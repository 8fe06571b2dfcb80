#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// A picture at one bucket, as a run needed it.
struct RasterUse {
    std::string path;
    int bucket = 0;
    bool operator==(const RasterUse&) const = default;
};

// Rasterised SVGs kept as PNG files between runs, so a later start loads them instead of
// rasterising again. An entry is named by a hash of the SVG's bytes and the raster's bucket: a
// changed picture never finds the old raster. An entry is trusted only whole (every PNG chunk's
// checksum, the end chunk last) and at the size its bucket gives; anything else is reported and
// left to be rebuilt. Entries are written under a temporary name and renamed, so a run killed
// while writing leaves no entry at all. Load and Store may be called from any thread.
class RasterDiskCache {
  public:
    // Creates `directory` if needed and reads which rasters the last run used. A directory that
    // can't be created or written is reported once; then nothing is stored and every picture is
    // rasterised as without a cache.
    explicit RasterDiskCache(std::filesystem::path directory);

    // The rasters earlier runs used, in the order they were first needed (the first frame's
    // first); empty after a message when the list is damaged.
    const std::vector<RasterUse>& PreviousUses() const { return previousUses_; }
    // Replaces that list (written whole or not at all).
    void StoreUses(const std::vector<RasterUse>& uses);

    // $XDG_CACHE_HOME/floeguard/textures-N, else ~/.cache/floeguard/textures-N (N counts changes
    // of the entries' form); nothing when neither is usable.
    static std::optional<std::filesystem::path> DefaultDirectory(const char* xdgCacheHome,
                                                                 const char* home);

    // The name an SVG's rasters are kept under: its bytes' SHA-256, in hex.
    static std::string ContentKey(std::string_view svgBytes);

    // The raster of the SVG named by `key` at `bucket` (longest edge), whose own size is
    // `naturalSize`; null when there is no sound entry (a damaged one is reported).
    SurfacePtr Load(const std::string& key, int bucket, Vec2 naturalSize) const;
    // Load in two halves, for reading on one thread and decoding on another: the entry's bytes
    // (nothing when there is none, or after a message when it cannot be read), then the raster
    // they hold (null after a message when they are unsound).
    std::optional<std::string> ReadEntry(const std::string& key, int bucket) const;
    SurfacePtr Decode(const std::string& key, int bucket, Vec2 naturalSize,
                      const std::string& entryBytes) const;
    void Store(const std::string& key, int bucket, SDL_Surface& raster);
    // Removes the temporary files of runs killed while writing (whose process is gone).
    void RemoveLeftovers();

    const std::filesystem::path& Directory() const { return directory_; }

  private:
    std::filesystem::path EntryPath(const std::string& key, int bucket) const;
    std::filesystem::path TemporaryPath();
    void ReadUses();
    void GiveUpWriting(const std::string& why);

    std::filesystem::path directory_;
    std::vector<RasterUse> previousUses_;
    std::atomic<bool> writable_{true};
    std::atomic<unsigned> nextTemporary_{0};
};

// The size a raster fitted into a bucket-sized square has: the longest edge is the bucket, the
// other keeps the picture's shape. `size` may be off by a pixel from the rasteriser's rounding.
bool FitsBucket(Vec2 size, int bucket, Vec2 naturalSize);

}  // namespace fg
