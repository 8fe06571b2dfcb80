#pragma once

#include <SDL2/SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PictureShape.h"
#include "platform/render/RasterDiskCache.h"
#include "platform/render/RasterPrefetch.h"
#include "platform/render/RasterWriter.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/TextureAtlas.h"

namespace fg {

// Where a picture's texels are: a texture of its own (uv covering all of it) or a slot of a
// shared atlas page. Null texture: the picture can't be loaded.
struct PictureTexture {
    SDL_Texture* texture = nullptr;
    SDL_FRect uv{0, 0, 1, 1};  // the picture's corners in texture coordinates
    int width = 0;             // the raster's size in texels
    int height = 0;
    const PictureShape* shape = nullptr;  // where the picture shows anything; null: all of it
};

// Loads pictures below an asset root and keeps them as textures. SVGs are rasterised at the size
// they are drawn, rounded up to a size bucket so small zooms reuse one texture; PNGs load once.
// Small SVG rasters share atlas pages, so neighbours in drawing order batch into one draw call;
// larger ones (scenery) keep textures of their own.
// A picture that can't be read is reported once and yields null (callers draw a placeholder).
// Given a disk cache, SVG rasters come from it when it holds them and fresh ones are written to
// it in the background.
class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, std::string assetRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Keeps rasters in `cache` from now on, taking those `prefetch` (made on that cache) has
    // loaded. On destruction the cache learns which rasters this run used, for the next start's
    // prefetch, and the rasters still being written are waited for.
    void UseDiskCache(std::unique_ptr<RasterDiskCache> cache,
                      std::unique_ptr<RasterPrefetch> prefetch = nullptr);

    // Texels sharp enough to cover `drawnSizePx` on screen (the quad's width and height in
    // pixels, which may stretch the picture); a null texture when the picture can't be loaded.
    PictureTexture Get(const std::string& path, Vec2 drawnSizePx);

    // The picture's own size (an SVG's width/height); {0,0} when it can't be loaded.
    Vec2 NaturalSize(const std::string& path);
    // Width over height; 1 for a missing picture, matching the square placeholder.
    float AspectRatio(const std::string& path);

    // While gathering, Get answers null for an SVG size not rasterised yet and notes it, so that
    // a frame can learn every picture it needs before any is made. Rasters made for the frames
    // before are handed to the disk cache's writer now, so their encoding never competes with
    // the frame that needed them.
    void BeginGathering();
    // Stops gathering and rasterises what was noted, on worker threads (textures are then made
    // on this thread, as SDL needs); the number of pictures made.
    int RasteriseGathered();

    const std::string& AssetRoot() const { return assetRoot_; }

    // Longest-edge pixel size a rasterisation needing `px` is rounded up to: 16, 24, 32, 48, 64...
    // (powers of two and halfway steps) up to kFineBucketsFrom, then steps of kFineBucketStep,
    // at most kMaxBucket.
    static int BucketFor(float px);
    static constexpr int kFineBucketsFrom = 1024;
    static constexpr int kFineBucketStep = 256;
    static constexpr int kMaxBucket = 4096;
    // Rasters at most this many texels on each side go into the atlas.
    static constexpr int kAtlasMaxSide = 256;

  private:
    struct Picture {
        bool valid = false;
        bool svg = false;
        Vec2 naturalSize;
        std::string svgText;  // kept to re-rasterise at larger buckets
        TexturePtr bitmap;    // raster pictures
        const PictureShape* bitmapShape = nullptr;
        std::map<int, PictureTexture> rasterised;  // SVGs, by bucket
    };

    // A picture's raster at one bucket, from the disk cache or made now (`fresh`).
    struct Raster {
        SurfacePtr surface;
        std::string key;    // the disk cache's name for the picture; empty without a cache
        bool fresh = true;  // rasterised now rather than read from the disk cache
        PictureShape shape;
    };
    // A fresh raster waiting to be handed to the disk cache's writer.
    struct Unwritten {
        std::string key;
        int bucket;
        SurfacePtr surface;
    };

    Picture& Load(const std::string& path);
    // Any thread: reads only the picture's SVG, the prefetch and the disk cache.
    Raster Produce(const std::string& path, const Picture& picture, int bucket) const;
    void NoteUse(const std::string& path, int bucket);
    void WriteUnwritten();
    PictureTexture Rasterise(const std::string& path, Picture& picture, int bucket);
    PictureTexture Keep(const std::string& path, Picture& picture, int bucket, Raster raster);
    std::optional<PictureTexture> Place(const std::string& path, SDL_Surface* surface,
                                        PictureShape shape);
    const PictureShape* KeepShape(PictureShape shape);
    TexturePtr MakeTexture(const std::string& path, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::string assetRoot_;
    std::unordered_map<std::string, Picture> pictures_;
    TextureAtlas atlas_;
    std::vector<TexturePtr> ownTextures_;  // the SVG rasters too large for the atlas
    std::deque<PictureShape> shapes_;      // of every raster and bitmap made
    bool gathering_ = false;
    std::set<std::pair<std::string, int>> gathered_;  // path and bucket
    std::unique_ptr<RasterDiskCache> disk_;
    // After disk_: they read and write there until destroyed.
    std::unique_ptr<RasterPrefetch> prefetch_;
    std::unique_ptr<RasterWriter> writer_;
    std::vector<Unwritten> unwritten_;  // fresh rasters not handed to the writer yet
    std::vector<RasterUse> uses_;       // SVG rasters made or loaded, in the order first needed
    std::set<std::pair<std::string, int>> used_;
};

}  // namespace fg
