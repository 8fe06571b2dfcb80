#include "platform/render/TextureCache.h"

#include <SDL2/SDL_image.h>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace fg {
namespace {

// Rasterising is memory-bound beyond a few threads.
constexpr unsigned kMaxWorkers = 8;

bool HasSvgExtension(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

std::optional<std::string> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return data;
}

// The rasteriser leaks a little on files whose root tag it can't size, and it needs a size
// anyway: such files are turned away before it sees them.
bool HasSizedSvgRoot(std::string_view text) {
    std::size_t open = text.find("<svg");
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        return false;
    }
    std::string_view root = text.substr(open, close - open);
    auto has = [&](std::string_view attribute) {
        return root.find(attribute) != std::string_view::npos;
    };
    return has("viewBox") || (has("width") && has("height"));
}

// The root tag's plain width and height (numbers, optionally in px), rounded up as the
// rasteriser rounds them; nothing for any other form, which the rasteriser then measures.
std::optional<Vec2> SvgRootSize(std::string_view text) {
    std::size_t open = text.find("<svg");
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view root = text.substr(open, close - open);
    auto attribute = [&](std::string_view name) -> std::optional<float> {
        for (std::size_t at = root.find(name); at != std::string_view::npos;
             at = root.find(name, at + 1)) {
            if (!std::isspace(static_cast<unsigned char>(root[at - 1]))) {
                continue;  // stroke-width and the like
            }
            std::size_t value = at + name.size();
            std::size_t end = root.find('"', value);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            std::string_view number = root.substr(value, end - value);
            if (number.ends_with("px")) {
                number.remove_suffix(2);
            }
            float parsed = 0;
            auto [rest, error] =
                std::from_chars(number.data(), number.data() + number.size(), parsed);
            if (error != std::errc{} || rest != number.data() + number.size() || !(parsed > 0)) {
                return std::nullopt;
            }
            return parsed;
        }
        return std::nullopt;
    };
    std::optional<float> width = attribute("width=\"");
    std::optional<float> height = attribute("height=\"");
    if (!width || !height) {
        return std::nullopt;
    }
    return Vec2{std::ceil(*width), std::ceil(*height)};
}

SurfacePtr DecodeSvg(const std::string& text, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfacePtr surface(width > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw));
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string assetRoot)
    : renderer_(renderer), assetRoot_(std::move(assetRoot)) {}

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
    return static_cast<int>(std::min<double>(kMaxBucket, bucket + steps * kFineBucketStep));
}

TexturePtr TextureCache::MakeTexture(const std::string& path, SDL_Surface* surface) {
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
    if (!texture) {
        fmt::print(stderr, "render: cannot make a texture for picture \"{}\": {}\n", path,
                   SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

TextureCache::Picture& TextureCache::Load(const std::string& path) {
    auto found = pictures_.find(path);
    if (found != pictures_.end()) {
        return found->second;
    }
    Picture& picture = pictures_[path];
    std::string file = assetRoot_ + "/" + path;
    std::optional<std::string> data = ReadFile(file);
    if (!data) {
        fmt::print(stderr, "render: picture \"{}\" cannot be read (looked for {})\n", path, file);
        return picture;
    }
    picture.svg = HasSvgExtension(path);
    if (picture.svg && !HasSizedSvgRoot(*data)) {
        fmt::print(stderr,
                   "render: picture \"{}\" ({}) is not an SVG with a size: it needs a complete "
                   "<svg> tag with width and height or a viewBox\n",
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
        surface = DecodeSvg(*data, 0, 0);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        surface.reset(IMG_Load_RW(rw, 1));
    }
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        fmt::print(stderr, "render: picture \"{}\" is not a readable image ({}): {}\n", path, file,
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
    }
    picture.valid = true;
    return picture;
}

SDL_Texture* TextureCache::Rasterise(const std::string& path, Picture& picture, int bucket) {
    // The SVG is fitted into a bucket-sized square, so its longest edge becomes `bucket`.
    return Keep(path, picture, bucket, DecodeSvg(picture.svgText, bucket, bucket));
}

SDL_Texture* TextureCache::Keep(const std::string& path, Picture& picture, int bucket,
                                SurfacePtr surface) {
    TexturePtr texture = surface ? MakeTexture(path, surface.get()) : nullptr;
    if (!texture) {
        if (!surface) {
            fmt::print(stderr, "render: picture \"{}\" failed to rasterise at {} px: {}\n", path,
                       bucket, SDL_GetError());
        }
        picture.valid = false;  // report once, then keep drawing the placeholder
        return nullptr;
    }
    return (picture.rasterised[bucket] = std::move(texture)).get();
}

int TextureCache::RasteriseGathered() {
    gathering_ = false;
    struct Job {
        const std::string* path;
        Picture* picture;
        int bucket;
        SurfacePtr surface;
        std::string error;  // SDL's errors are per thread
    };
    std::vector<Job> jobs;
    for (const auto& [path, bucket] : gathered_) {
        jobs.push_back({&path, &pictures_.at(path), bucket, nullptr, {}});
    }
    // Largest first, so the slowest do not start last.
    std::ranges::sort(jobs, std::greater{}, &Job::bucket);
    // Workers rasterise; this thread turns each finished surface into a texture and frees it at
    // once, so the surfaces are not all held together.
    std::atomic<std::size_t> next = 0;
    std::mutex mutex;
    std::condition_variable finishedOne;
    std::vector<std::size_t> finished;
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i].surface = DecodeSvg(jobs[i].picture->svgText, jobs[i].bucket, jobs[i].bucket);
            if (!jobs[i].surface) {
                jobs[i].error = SDL_GetError();
            }
            std::lock_guard lock(mutex);
            finished.push_back(i);
            finishedOne.notify_one();
        }
    };
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    workers = std::min(workers, static_cast<unsigned>(jobs.size()));
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back(work);
    }
    for (std::size_t kept = 0; kept < jobs.size(); ++kept) {
        std::unique_lock lock(mutex);
        finishedOne.wait(lock, [&] { return !finished.empty(); });
        Job& job = jobs[finished.back()];
        finished.pop_back();
        lock.unlock();
        if (job.picture->valid) {
            if (!job.surface) {
                SDL_SetError("%s", job.error.c_str());
            }
            Keep(*job.path, *job.picture, job.bucket, std::move(job.surface));
        }
        job.surface.reset();
    }
    gathered_.clear();
    return static_cast<int>(jobs.size());
}

SDL_Texture* TextureCache::Get(const std::string& path, Vec2 drawnSizePx) {
    Picture& picture = Load(path);
    if (!picture.valid) {
        return nullptr;
    }
    if (!picture.svg) {
        return picture.bitmap.get();
    }
    Vec2 natural = picture.naturalSize;
    float longest = std::max(natural.x, natural.y);
    float needed = std::max(std::fabs(drawnSizePx.x) * longest / natural.x,
                            std::fabs(drawnSizePx.y) * longest / natural.y);
    int bucket = BucketFor(needed);
    auto found = picture.rasterised.find(bucket);
    if (found != picture.rasterised.end()) {
        return found->second.get();
    }
    if (gathering_) {
        gathered_.emplace(path, bucket);
        return nullptr;
    }
    return Rasterise(path, picture, bucket);
}

Vec2 TextureCache::NaturalSize(const std::string& path) {
    Picture& picture = Load(path);
    return picture.valid ? picture.naturalSize : Vec2{};
}

float TextureCache::AspectRatio(const std::string& path) {
    Vec2 size = NaturalSize(path);
    return size.y > 0 ? size.x / size.y : 1.0f;
}

}  // namespace fg
