#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/JoiningThread.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// Loads the rasters earlier runs used from the disk cache on worker threads, in the order they
// were first needed, from the moment it is made: a start can begin before its window and
// renderer exist, and its first frame then finds its pictures loaded. The first of them are
// rasterised when the disk cache lacks them (new art); it never writes the disk cache.
class RasterPrefetch {
  public:
    RasterPrefetch(std::string assetRoot, const RasterDiskCache& cache,
                   const std::vector<RasterUse>& uses);
    ~RasterPrefetch();
    RasterPrefetch(const RasterPrefetch&) = delete;
    RasterPrefetch& operator=(const RasterPrefetch&) = delete;

    struct Raster {
        SurfacePtr surface;
        std::string key;     // the disk cache's name for the SVG
        bool fresh = false;  // rasterised rather than read from the disk cache
    };
    // The raster of `path` at `bucket`, once: waiting while a worker loads it, loading it on the
    // calling thread when no worker has started it yet. Nothing when it is not listed or the disk
    // cache holds no sound entry and it was not rasterised ahead. Any thread.
    std::optional<Raster> Take(const std::string& path, int bucket);

  private:
    enum class State { Queued, Loading, Loaded, Gone };
    // A listed picture's files, read before the workers start.
    struct Files {
        std::optional<std::string> svg;
        std::optional<std::string> entry;  // the disk cache's, if it holds one
    };
    struct Item {
        RasterUse use;
        State state = State::Queued;
        Raster raster;
        std::optional<Files> files;
    };
    void Work();
    Files Read(const RasterUse& use) const;
    Raster Load(const RasterUse& use, Files files, bool mayRasterise) const;

    std::string assetRoot_;
    const RasterDiskCache& cache_;
    std::mutex mutex_;
    std::condition_variable loaded_;
    std::vector<Item> items_;
    std::size_t next_ = 0;
    bool stopping_ = false;
    std::vector<JoiningThread> threads_;
};

}  // namespace fg
