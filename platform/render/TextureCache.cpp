/*
 * Turns a picture path and a drawn size into a texture. Load reads a file once and learns its
 * natural size, Get picks a size bucket, Produce finds or makes the surface, and Keep puts it in
 * the atlas or a texture of its own and queues fresh rasters for the disk cache. While gathering,
 * Get only notes what is missing; RasteriseGathered then runs Produce on workers, while textures
 * and the cache's maps are changed on the calling thread alone. Queued rasters reach the writer at
 * the next BeginGathering or on destruction.
 */
#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/JoiningThread.h"
#include "platform/os/WholeFile.h"
#include "platform/os/WorkerThreads.h"
#include "platform/render/SvgRaster.h"
#include "platform/util/Log.h"

namespace fg {
namespace {

// Rasterising is memory-bound beyond a few threads.
constexpr unsigned kMaxWorkers = 8;
// SDL_image rasterises SVGs, and decodes the disk cache's PNGs, as bytes R, G, B, A; atlas
// pages keep that order so that a software renderer blends them as it blends the raster's own
// texture, which keeps it too.
constexpr Uint32 kRasterFormat = SDL_PIXELFORMAT_RGBA32;
// Rasters remembered for the next start's prefetch: more than a run's first minutes use.
constexpr std::size_t kRememberedUses = 256;

// The ending is lowered on a copy, so "a.SVG" counts as well. Without the length check a short
// path would make the substr start wrap around.
bool HasSvgExtension(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot)
    : renderer_(renderer), assetRoot_(std::move(assetRoot)), atlas_(renderer, kRasterFormat) {}

TextureCache::~TextureCache() {
    if (!disk_) {
        return;
    }
    // Done before the members go: the writer must still exist to take these.
    WriteUnwritten();
    // This run's rasters first, then the earlier runs' others, so a start in another scene
    // still finds its own.
    std::vector<RasterUse> uses = uses_;
    // With 200 uses noted in this run, at most 56 of the earlier ones are added.
    for (const RasterUse& use : disk_->PreviousUses()) {
        if (uses.size() < kRememberedUses && !used_.contains({use.path, use.bucket})) {
            uses.push_back(use);
        }
    }
    disk_->StoreUses(uses);
}

void TextureCache::UseDiskCache(std::unique_ptr<RasterDiskCache> cache,
                                std::unique_ptr<RasterPrefetch> prefetch) {
    // Rasters still waiting are dropped, not written. The writer and the prefetch go before disk_
    // is replaced, because they work on the old cache. A null cache leaves all three empty, and a
    // prefetch passed with it is discarded.
    unwritten_.clear();
    writer_.reset();
    prefetch_.reset();
    disk_ = std::move(cache);
    if (disk_) {
        prefetch_ = std::move(prefetch);
        writer_ = std::make_unique<RasterWriter>(*disk_);
    }
}

void TextureCache::BeginGathering() {
    WriteUnwritten();
    gathering_ = true;
}

void TextureCache::WriteUnwritten() {
    // No null check on writer_: rasters are queued only while there is a writer, and UseDiskCache
    // empties the queue before it drops one.
    for (Unwritten& raster : unwritten_) {
        writer_->Write(std::move(raster.key), raster.bucket, std::move(raster.surface));
    }
    unwritten_.clear();
}

// used_ holds every pair seen, while uses_ lists the first kRememberedUses of them in order. A
// repeated pair fails to insert and so is listed once.
void TextureCache::NoteUse(const std::string& path, int bucket) {
    if (used_.emplace(path, bucket).second && uses_.size() < kRememberedUses) {
        uses_.push_back({path, bucket});
    }
}

// Each turn tries a power of two, then the step halfway to the next: 40 px passes 16, 24 and 32
// and gets 48. Past 1024 the steps are even: 1100 px gets 1280. Anything up to 16, negative sizes
// and NaN included, gets 16.
int TextureCache::BucketFor(float px) {
    int bucket = 16;
    while (bucket < kFineBucketsFrom) {
        if (!(px > static_cast<float>(bucket))) {  // also catches NaN
            return bucket;
        }
        int halfway = bucket + bucket / 2;
        if (px <= static_cast<float>(halfway)) {
            return halfway;
        }
        bucket *= 2;
    }
    if (!(px > static_cast<float>(bucket))) {
        return bucket;
    }
    // A step here costs megabytes (the wide scenery at 2560 px would take 3072), so large
    // pictures are rasterised close to the size they are drawn at.
    const double steps = std::ceil((static_cast<double>(px) - bucket) / kFineBucketStep);
    // The cap is applied while the value is still a double, so a huge or infinite size becomes
    // 4096 instead of overflowing the int.
    return static_cast<int>(std::min<double>(kMaxBucket, bucket + steps * kFineBucketStep));
}

TexturePtr TextureCache::MakeTexture(const std::string& path, SDL_Surface* surface) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!texture) {
        log::Warn("render: cannot make a texture for picture \"{}\": {}", path, SDL_GetError());
        return nullptr;
    }
    // Set outright, since SDL would otherwise carry over the surface's own blend mode.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

TextureCache::Picture& TextureCache::Load(const std::string& path) {
    auto found = pictures_.find(path);
    if (found != pictures_.end()) {
        return found->second;
    }
    // The entry is made before the file is read, so a failure is remembered too: later calls find
    // it with `valid` false and neither read nor warn again. References to entries of an
    // unordered_map survive later insertions, which callers and the gathered jobs rely on.
    Picture& picture = pictures_[path];
    std::string file = assetRoot_ + "/" + path;
    std::optional<std::string> data = ReadWholeFile(file);
    if (!data) {
        log::Warn("render: picture \"{}\" cannot be read (looked for {})", path, file);
        return picture;
    }
    picture.svg = HasSvgExtension(path);
    if (picture.svg && !HasSizedSvgRoot(*data)) {
        log::Warn(
            "render: picture \"{}\" ({}) is not an SVG with a size: it needs a complete "
            "<svg> tag with width and height or a viewBox",
            path, file);
        return picture;
    }
    SurfacePtr surface;
    if (picture.svg) {
        // Rasterising at the natural size only to learn it costs as much as drawing it.
        if (std::optional<Vec2> size = SvgRootSize(*data)) {
            picture.naturalSize = *size;
            picture.svgText = std::move(*data);
            picture.valid = true;
            return picture;
        }
        surface = RasteriseSvg(*data, 0, 0);
    } else {
        // The 1 makes SDL_image close the stream itself, on failure as well.
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        surface.reset(IMG_Load_RW(rw, 1));
    }
    // An empty surface is refused here because Get divides by both sides of the natural size.
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        log::Warn("render: picture \"{}\" is not a readable image ({}): {}", path, file,
                  SDL_GetError());
        return picture;
    }
    picture.naturalSize = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (picture.svg) {
        picture.svgText = std::move(*data);
    } else {
        picture.bitmap = MakeTexture(path, surface.get());
        if (!picture.bitmap) {
            return picture;
        }
        // The shape is read from a copy in the byte order SVG rasters have. If the conversion
        // fails only the shape is lost, and null stands for a picture that shows everywhere.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface.get(), kRasterFormat, 0));
        picture.bitmapShape = rgba ? KeepShape(ShapeOf(*rgba)) : nullptr;
    }
    picture.valid = true;
    return picture;
}

// Asks the prefetch first, then the disk cache, and rasterises only when neither gives a surface.
// `fresh` tells Keep whether the result is still to be written to disk.
TextureCache::Raster TextureCache::Produce(const std::string& path, const Picture& picture,
                                           int bucket) const {
    Raster raster;
    if (prefetch_) {
        if (std::optional<RasterPrefetch::Raster> loaded = prefetch_->Take(path, bucket)) {
            raster.surface = std::move(loaded->surface);
            raster.key = std::move(loaded->key);
            raster.fresh = loaded->fresh;
        }
    }
    if (!raster.surface && disk_) {
        // The key is made from the SVG's text, not from its path.
        raster.key = RasterDiskCache::ContentKey(picture.svgText);
        raster.surface = disk_->Load(raster.key, bucket, picture.naturalSize);
        raster.fresh = raster.surface == nullptr;
    }
    if (!raster.surface) {
        // The SVG is fitted into a bucket-sized square, so its longest edge becomes `bucket`.
        raster.surface = RasteriseSvg(picture.svgText, bucket, bucket);
    }
    if (raster.surface) {
        // Worked out here, so that for gathered pictures it happens on the workers.
        raster.shape = ShapeOf(*raster.surface);
    }
    return raster;
}

// The path for a raster needed outside gathering: produced and kept at once on the calling thread.
// Only a success is noted as a use.
PictureTexture TextureCache::Rasterise(const std::string& path, Picture& picture, int bucket) {
    PictureTexture texture = Keep(path, picture, bucket, Produce(path, picture, bucket));
    if (texture.texture != nullptr) {
        NoteUse(path, bucket);
    }
    return texture;
}

// Appending to a deque leaves its other elements where they are, so the pointers handed out in
// PictureTexture stay good while the cache lives.
const PictureShape* TextureCache::KeepShape(PictureShape shape) {
    return &shapes_.emplace_back(std::move(shape));
}

std::optional<PictureTexture> TextureCache::Place(const std::string& path, SDL_Surface* surface,
                                                  PictureShape shape) {
    // Both sides must fit: 256 x 100 goes to the atlas, 257 x 10 does not. `shape` is moved from
    // only once a slot is found, so it is still whole for the fallback below.
    if (surface->w <= kAtlasMaxSide && surface->h <= kAtlasMaxSide) {
        if (std::optional<TextureAtlas::Slot> slot = atlas_.Add(surface)) {
            return PictureTexture{slot->texture, slot->uv, surface->w, surface->h,
                                  KeepShape(std::move(shape))};
        }
        // The atlas said why; a texture of its own may still be made.
    }
    TexturePtr texture = MakeTexture(path, surface);
    if (!texture) {
        return std::nullopt;
    }
    // The vector owns the texture and callers get the bare pointer; growing the vector moves the
    // handles, not the textures.
    ownTextures_.push_back(std::move(texture));
    return PictureTexture{ownTextures_.back().get(),
                          {0, 0, 1, 1},
                          surface->w,
                          surface->h,
                          KeepShape(std::move(shape))};
}

PictureTexture TextureCache::Keep(const std::string& path, Picture& picture, int bucket,
                                  Raster raster) {
    std::optional<PictureTexture> texture =
        raster.surface ? Place(path, raster.surface.get(), std::move(raster.shape)) : std::nullopt;
    if (!texture) {
        // When there is a surface, the texture step has already logged its own failure.
        if (!raster.surface) {
            log::Warn("render: picture \"{}\" failed to rasterise at {} px: {}", path, bucket,
                      SDL_GetError());
        }
        // This marks the whole picture, not one bucket: from now on Get answers null even for
        // sizes that were rasterised before.
        picture.valid = false;  // report once, then keep drawing the placeholder
        return {};
    }
    // Comes after Place because the surface is moved away here. If Reserve answers false the
    // raster is not queued; its texture is kept all the same.
    if (raster.fresh && writer_ && writer_->Reserve(SurfaceBytes(*raster.surface))) {
        unwritten_.push_back({std::move(raster.key), bucket, std::move(raster.surface)});
    }
    return picture.rasterised[bucket] = *texture;
}

int TextureCache::RasteriseGathered() {
    gathering_ = false;
    struct Job {
        const std::string* path;
        Picture* picture;
        int bucket;
        Raster raster;
        std::string error;  // SDL's errors are per thread
    };
    // Jobs point into gathered_ and pictures_, so neither may lose entries until the last loop
    // below is done. The vector itself must not grow once workers run.
    std::vector<Job> jobs;
    for (const auto& [path, bucket] : gathered_) {
        jobs.push_back({&path, &pictures_.at(path), bucket, {}, {}});
    }
    // Largest first, so the slowest do not start last.
    std::sort(jobs.begin(), jobs.end(),
              [](const Job& a, const Job& b) { return a.bucket > b.bucket; });
    // Workers read or rasterise; this thread turns each finished surface into a texture and
    // frees it at once, so they are not all held together (fresh ones wait for the writer).
    std::atomic<std::size_t> next = 0;
    // Guards `finished` alone. Each job is filled by the one worker that drew its index from
    // `next`, and passing that index under the lock makes the result visible to this thread.
    std::mutex mutex;
    std::condition_variable finishedOne;
    std::vector<std::size_t> finished;
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i].raster = Produce(*jobs[i].path, *jobs[i].picture, jobs[i].bucket);
            if (!jobs[i].raster.surface) {
                jobs[i].error = SDL_GetError();
            }
            std::lock_guard lock(mutex);
            finished.push_back(i);
            finishedOne.notify_one();
        }
    };
    unsigned workers = WorkerThreads(kMaxWorkers);
    // With nothing gathered this starts no thread, and the loops below do nothing.
    workers = std::min(workers, static_cast<unsigned>(jobs.size()));
    std::vector<JoiningThread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back(work);
    }
    for (std::size_t kept = 0; kept < jobs.size(); ++kept) {
        std::unique_lock lock(mutex);
        finishedOne.wait(lock, [&] { return !finished.empty(); });
        Job& job = jobs[finished.back()];
        finished.pop_back();
        // Released before the texture is made, so workers can report meanwhile.
        lock.unlock();
        // One picture may be gathered at several buckets. Once one of them fails the picture is
        // invalid, and the others are skipped without a second warning.
        if (job.picture->valid) {
            if (!job.raster.surface) {
                // Puts the worker's message into this thread's error, where Keep looks for it. The
                // "%s" keeps a percent sign in the message from being read as a format.
                SDL_SetError("%s", job.error.c_str());
            }
            Keep(*job.path, *job.picture, job.bucket, std::move(job.raster));
        }
        job.raster = {};
    }
    // In the order the jobs were started, largest first, which the next start's prefetch keeps.
    for (const Job& job : jobs) {
        if (job.picture->rasterised.contains(job.bucket)) {
            NoteUse(*job.path, job.bucket);
        }
    }
    gathered_.clear();
    return static_cast<int>(jobs.size());
}

PictureTexture TextureCache::Get(const std::string& path, Vec2 drawnSizePx) {
    Picture& picture = Load(path);
    if (!picture.valid) {
        return {};
    }
    if (!picture.svg) {
        return {picture.bitmap.get(),
                {0, 0, 1, 1},
                static_cast<int>(picture.naturalSize.x),
                static_cast<int>(picture.naturalSize.y),
                picture.bitmapShape};
    }
    Vec2 natural = picture.naturalSize;
    float longest = std::max(natural.x, natural.y);
    // The longest edge needed so that both directions are sharp, even when stretched. A 200 x 100
    // picture drawn at 100 x 100 needs max(100, 200) = 200, which gives bucket 256 and a 256 x 128
    // raster. Mirrored, negative sizes count by their magnitude.
    float needed = std::max(std::fabs(drawnSizePx.x) * longest / natural.x,
                            std::fabs(drawnSizePx.y) * longest / natural.y);
    int bucket = BucketFor(needed);
    auto found = picture.rasterised.find(bucket);
    if (found != picture.rasterised.end()) {
        return found->second;
    }
    if (gathering_) {
        // A set, so a picture drawn many times at one bucket becomes one job.
        gathered_.emplace(path, bucket);
        return {};
    }
    return Rasterise(path, picture, bucket);
}

Vec2 TextureCache::NaturalSize(const std::string& path) {
    Picture& picture = Load(path);
    return picture.valid ? picture.naturalSize : Vec2{};
}

float TextureCache::AspectRatio(const std::string& path) {
    // A picture that failed to load has a height of 0, which the test below keeps out of the
    // division.
    Vec2 size = NaturalSize(path);
    return size.y > 0 ? size.x / size.y : 1.0f;
}

}  // namespace fg
