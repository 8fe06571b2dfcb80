#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/RasterDiskCache.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// Writes fresh rasters into the disk cache on threads of its own, so no frame waits for PNG
// encoding. Whatever is queued is written before the writer is destroyed: a run that ends at
// once still leaves its rasters for the next start.
class RasterWriter {
  public:
    explicit RasterWriter(RasterDiskCache& cache);
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    void Write(std::string key, int bucket, SurfacePtr raster);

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
    bool closing_ = false;
    std::vector<std::jthread> threads_;
};

}  // namespace fg
