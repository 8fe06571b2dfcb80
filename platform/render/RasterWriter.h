#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/JoiningThread.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// Writes fresh rasters into the disk cache on threads of its own, so no frame waits for PNG
// encoding. Whatever is queued is written before the writer is destroyed: a run that ends at
// once still leaves its rasters for the next start.
//
// A first start makes nearly every picture at once; holding them all until encoded would raise
// the peak memory by the whole set. Rasters are held only within a budget (and one at a time
// beyond it); what does not fit is written by a later start that makes it again.
class RasterWriter {
  public:
    explicit RasterWriter(RasterDiskCache& cache);
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    // Whether a raster of `bytes` may be held for writing; a yes must be followed by Write.
    bool Reserve(std::size_t bytes);
    void Write(std::string key, int bucket, SurfacePtr raster);

    static constexpr std::size_t kHeldBytes = 8u << 20;

  private:
    struct Entry {
        std::string key;
        int bucket;
        SurfacePtr raster;
    };
    void Work();

    RasterDiskCache& cache_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Entry> entries_;
    std::size_t held_ = 0;  // reserved and not yet written
    bool closing_ = false;
    std::vector<JoiningThread> threads_;
};

}  // namespace fg
