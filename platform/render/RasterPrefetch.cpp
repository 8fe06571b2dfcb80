#include "platform/render/RasterPrefetch.h"

#include <algorithm>
#include <utility>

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
        items_.push_back({use, State::Queued, {}, std::nullopt});
    }
    if (WorkerFileReadsWaitForMainThread()) {
        // The first frame's files are small beside the work of decoding them, which can then go
        // on while this thread builds the scene.
        for (std::size_t i = 0; i < std::min(items_.size(), kRasterisedAhead); ++i) {
            items_[i].files = Read(items_[i].use);
        }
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

RasterPrefetch::Files RasterPrefetch::Read(const RasterUse& use) const {
    Files files;
    files.svg = ReadWholeFile(assetRoot_ + "/" + use.path);
    if (files.svg) {
        files.entry = cache_.ReadEntry(RasterDiskCache::ContentKey(*files.svg), use.bucket);
    }
    return files;
}

RasterPrefetch::Raster RasterPrefetch::Load(const RasterUse& use, Files files,
                                            bool mayRasterise) const {
    std::optional<Vec2> size = files.svg ? SvgRootSize(*files.svg) : std::nullopt;
    if (!size) {
        return {};  // the texture cache reads it itself and says what is wrong
    }
    Raster raster;
    raster.key = RasterDiskCache::ContentKey(*files.svg);
    if (files.entry) {
        raster.surface = cache_.Decode(raster.key, use.bucket, *size, *files.entry);
    }
    if (!raster.surface && mayRasterise) {
        raster.surface = RasteriseSvg(*files.svg, use.bucket, use.bucket);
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
        std::optional<Files> files = std::exchange(item.files, std::nullopt);
        lock.unlock();
        Raster raster =
            Load(item.use, files ? std::move(*files) : Read(item.use), index < kRasterisedAhead);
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
        std::optional<Files> files = std::exchange(item->files, std::nullopt);
        lock.unlock();
        Raster raster = Load(item->use, files ? std::move(*files) : Read(item->use),
                             item - items_.begin() < static_cast<long>(kRasterisedAhead));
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
