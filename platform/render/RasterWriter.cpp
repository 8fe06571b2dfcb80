/*
 * Hands queued rasters to the disk cache on background threads. A caller reserves a raster's bytes
 * and then queues it with Write; Work stores it and gives back SurfaceBytes of it, so Reserve must
 * be asked for that same amount or held_ drifts. One mutex guards the queue, the byte count and
 * the closing flag.
 */
#include "platform/render/RasterWriter.h"

namespace fg {
namespace {

// Encoding is slow, but more threads would take cores from the frames being drawn meanwhile.
constexpr int kWriterThreads = 2;

}  // namespace

RasterWriter::RasterWriter(RasterDiskCache& cache) : cache_(cache) {
    threads_.emplace_back([this] {
        cache_.RemoveLeftovers();
        Work();
    });
    for (int i = 1; i < kWriterThreads; ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

RasterWriter::~RasterWriter() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    queued_.notify_all();
    threads_.clear();  // joins once the queue is empty
}

bool RasterWriter::Reserve(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // With nothing held even a 12 MB raster is accepted; with 1 MB held it is refused.
    if (held_ > 0 && held_ + bytes > kHeldBytes) {
        return false;
    }
    held_ += bytes;
    return true;
}

void RasterWriter::Write(std::string key, int bucket, SurfacePtr raster) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back({std::move(key), bucket, std::move(raster)});
    }
    queued_.notify_one();
}

void RasterWriter::Work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        queued_.wait(lock, [&] { return closing_ || !entries_.empty(); });
        if (entries_.empty()) {
            return;
        }
        Entry entry = std::move(entries_.front());
        entries_.pop_front();
        // Storing runs unlocked, so callers can queue and the other thread can encode meanwhile.
        lock.unlock();
        cache_.Store(entry.key, entry.bucket, *entry.raster);
        const std::size_t bytes = SurfaceBytes(*entry.raster);
        // Freed before its bytes are given back, so held_ does not understate the memory in use.
        entry.raster.reset();
        lock.lock();
        held_ -= bytes;
    }
}

}  // namespace fg
