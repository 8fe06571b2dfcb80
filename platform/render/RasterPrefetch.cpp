#include "platform/render/RasterPrefetch.h"

#include <algorithm>

#include "platform/os/WholeFile.h"
#include "platform/os/WorkerThreads.h"
#include "platform/render/SvgRaster.h"

namespace fg {
namespace {

// Reading and decoding PNGs is memory-bound beyond a few threads.
constexpr unsigned kMaxWorkers = 8;
// The list's first rasters, which the first frame of a start needs (26 in the menu, 39 in the
// game's scene), are rasterised ahead when the disk cache lacks them, as after new art; the rest
// is left to the frames that need it.
constexpr std::size_t kRasterisedAhead = 48;

}  // namespace

RasterPrefetch::RasterPrefetch(std::string assetRoot, const RasterDiskCache& cache,
                               const std::vector<RasterUse>& uses)
    : assetRoot_(std::move(assetRoot)), cache_(cache) {
    for (const RasterUse& use : uses) {
        items_.push_back({use, State::Queued, {}});
    }
    unsigned workers = WorkerThreads(kMaxWorkers);
    workers = std::min(workers, static_cast<unsigned>(items_.size()));
    for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back([this] { Work(); });
    }
}

RasterPrefetch::~RasterPrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    threads_.clear();  // each finishes the raster it is loading
}

RasterPrefetch::Raster RasterPrefetch::Load(const RasterUse& use, bool mayRasterise) const {
    std::optional<std::string> svg = ReadWholeFile(assetRoot_ + "/" + use.path);
    std::optional<Vec2> size = svg ? SvgRootSize(*svg) : std::nullopt;
    if (!size) {
        return {};  // the texture cache reads it itself and says what is wrong
    }
    Raster raster;
    raster.key = RasterDiskCache::ContentKey(*svg);
    raster.surface = cache_.Load(raster.key, use.bucket, *size);
    if (!raster.surface && mayRasterise) {
        raster.surface = RasteriseSvg(*svg, use.bucket, use.bucket);
        raster.fresh = true;
    }
    return raster;
}

void RasterPrefetch::Work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        while (next_ < items_.size() && items_[next_].state != State::Queued) {
            ++next_;
        }
        if (next_ == items_.size()) {
            return;
        }
        std::size_t index = next_++;
        Item& item = items_[index];
        item.state = State::Loading;
        lock.unlock();
        Raster raster = Load(item.use, index < kRasterisedAhead);
        lock.lock();
        item.raster = std::move(raster);
        item.state = State::Loaded;
        loaded_.notify_all();
    }
}

std::optional<RasterPrefetch::Raster> RasterPrefetch::Take(const std::string& path, int bucket) {
    std::unique_lock lock(mutex_);
    auto item = std::find_if(items_.begin(), items_.end(), [&](const Item& candidate) {
        return candidate.use.bucket == bucket && candidate.use.path == path;
    });
    if (item == items_.end()) {
        return std::nullopt;
    }
    if (item->state == State::Queued) {
        // Needed before its turn: loaded on the caller's thread rather than waited for.
        item->state = State::Loading;
        lock.unlock();
        Raster raster =
            Load(item->use, item - items_.begin() < static_cast<long>(kRasterisedAhead));
        lock.lock();
        item->state = State::Gone;
        loaded_.notify_all();
        return raster.surface ? std::optional(std::move(raster)) : std::nullopt;
    }
    loaded_.wait(lock, [&] { return item->state != State::Loading; });
    if (item->state == State::Gone || !item->raster.surface) {
        item->state = State::Gone;
        return std::nullopt;
    }
    item->state = State::Gone;
    return std::move(item->raster);
}

}  // namespace fg
