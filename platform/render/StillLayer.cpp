#include "platform/render/StillLayer.h"

#include <algorithm>
#include <cstring>

#include "platform/util/Log.h"

namespace fg {
namespace {

constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 0, 2, 3};

bool SameQuads(std::span<const StillLayer::Quad> a, std::span<const StillLayer::Quad> b) {
    // SDL_Vertex is plain floats and bytes without padding: equal bytes, equal picture.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.texture == y.texture &&
                      std::memcmp(x.corners.data(), y.corners.data(), sizeof(x.corners)) == 0;
           });
}

// The band's rows as a texture that keeps straight (not premultiplied) colour, as every other
// picture is kept, so it blends with the mode everything else uses.
TexturePtr BandTexture(SDL_Renderer* renderer, const std::vector<Uint32>& pixels, int width,
                       int firstRow, int rows, SDL_BlendMode mode) {
    if (rows <= 0) {
        return nullptr;
    }
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width, rows));
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr,
                                      pixels.data() + static_cast<std::size_t>(firstRow) * width,
                                      width * 4) != 0) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), mode);
    // Drawn texel for pixel: no filtering needed.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    return texture;
}

// Blending into a cleared target leaves colour multiplied by alpha; divide it back out.
void Unpremultiply(std::vector<Uint32>& pixels) {
    for (Uint32& p : pixels) {
        Uint32 a = p >> 24;
        if (a == 0 || a == 255) {
            continue;
        }
        auto channel = [&](int shift) {
            Uint32 c = (p >> shift) & 0xff;
            return std::min<Uint32>(255, (c * 255 + a / 2) / a) << shift;
        };
        p = (a << 24) | channel(16) | channel(8) | channel(0);
    }
}

SDL_Vertex Corner(float x, float y, float u, float v) {
    return {{x, y}, {255, 255, 255, 255}, {u, v}};
}

}  // namespace

bool StillLayer::Prepare(SDL_Renderer* renderer, std::span<const Quad> quads,
                         GeometryBatch& batch) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    bool still = SameQuads(quads, last_) && w == width_ && h == height_;
    if (!still) {
        last_.assign(quads.begin(), quads.end());
        width_ = w;
        height_ = h;
        built_ = false;
        translucent_.reset();
        opaque_.reset();
        return false;
    }
    if (!built_) {
        built_ = Build(renderer, batch);
    }
    return built_;
}

bool StillLayer::Build(SDL_Renderer* renderer, GeometryBatch& batch) {
    TexturePtr target(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, width_, height_));
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    if (!target || SDL_SetRenderTarget(renderer, target.get()) != 0) {
        log::Warn("render: no offscreen picture for still scenery ({}); drawing it layer by layer",
                  SDL_GetError());
        return false;
    }
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    for (const Quad& quad : last_) {
        batch.Add(quad.texture, quad.corners, kQuadIndices);
    }
    batch.Flush();
    std::vector<Uint32> pixels(static_cast<std::size_t>(width_) * height_);
    bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                     width_ * 4) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!read) {
        log::Warn("render: cannot read back the still scenery ({}); drawing it layer by layer",
                  SDL_GetError());
        return false;
    }
    auto row = [&](int y) {
        return std::span(pixels).subspan(static_cast<std::size_t>(y) * width_, width_);
    };
    top_ = 0;
    while (top_ < height_ &&
           std::ranges::all_of(row(top_), [](Uint32 p) { return p >> 24 == 0; })) {
        ++top_;
    }
    opaqueTop_ = height_;
    while (opaqueTop_ > top_ &&
           std::ranges::all_of(row(opaqueTop_ - 1), [](Uint32 p) { return p >> 24 == 255; })) {
        --opaqueTop_;
    }
    Unpremultiply(pixels);
    translucent_ =
        BandTexture(renderer, pixels, width_, top_, opaqueTop_ - top_, SDL_BLENDMODE_BLEND);
    opaque_ =
        BandTexture(renderer, pixels, width_, opaqueTop_, height_ - opaqueTop_, SDL_BLENDMODE_NONE);
    bool complete = (translucent_ || TranslucentRows() == 0) && (opaque_ || OpaqueRows() == 0);
    if (!complete) {
        log::Warn(
            "render: cannot keep the still scenery as a picture ({}); drawing it layer by "
            "layer",
            SDL_GetError());
    }
    return complete;
}

void StillLayer::Draw(GeometryBatch& batch) const {
    auto band = [&](SDL_Texture* texture, int firstRow, int rows) {
        if (texture == nullptr) {
            return;
        }
        float x1 = static_cast<float>(width_);
        float y0 = static_cast<float>(firstRow), y1 = static_cast<float>(firstRow + rows);
        std::array<SDL_Vertex, 4> corners{Corner(0, y0, 0, 0), Corner(x1, y0, 1, 0),
                                          Corner(x1, y1, 1, 1), Corner(0, y1, 0, 1)};
        batch.Add(texture, corners, kQuadIndices);
    };
    band(translucent_.get(), top_, TranslucentRows());
    band(opaque_.get(), opaqueTop_, OpaqueRows());
}

}  // namespace fg
