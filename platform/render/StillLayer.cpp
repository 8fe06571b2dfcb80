/*
 * Keeps a run of textured quads as a picture and replays it while the quads and the output size
 * stay the same. Prepare compares them with the previous call: a difference drops the picture, and
 * the next matching call has Build draw the quads offscreen, read the pixels back and split them
 * into a translucent band above an opaque one. Draw then queues the inked tiles of the first band
 * and all of the second. Build flushes the shared batch into its own target, which is why the
 * batch has to be empty on entry.
 */
#include "platform/render/StillLayer.h"

#include <algorithm>
#include <cstring>

#include "platform/util/Log.h"

namespace fg {
namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, so corners must be listed in order
// around the quad.
constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 0, 2, 3};
// Mesa llvmpipe bins its work in tiles of this size; an empty one costs nothing undrawn.
constexpr int kTile = 64;

template <class Pixels, class Test>
bool AllOf(const Pixels& row, Test test) {
    return std::all_of(row.begin(), row.end(), test);
}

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
    // A band without rows is no failure; Build tells the two apart by the row count.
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
            // Rounded division: 200 at alpha 128 was stored as about 100 and comes back as 199.
            // The cap matters when rounding left a channel above its alpha: 129 at alpha 128 gives
            // 257, which would spill into the neighbouring channel.
            return std::min<Uint32>(255, (c * 255 + a / 2) / a) << shift;
        };
        p = (a << 24) | channel(16) | channel(8) | channel(0);
    }
}

SDL_Vertex Corner(float x, float y, float u, float v) {
    // White vertices leave the texture's own colours unchanged.
    return {{x, y}, {255, 255, 255, 255}, {u, v}};
}

// The parts of rows [top, bottom) with any alpha: along each row of tiles, runs of tiles with
// something in them, cut to the rows that hold something.
std::vector<SDL_Rect> InkedTiles(const std::vector<Uint32>& pixels, int width, int top,
                                 int bottom) {
    auto inked = [&](int x, int y, int columns, int rows) {
        for (int row = y; row < y + rows; ++row) {
            const Uint32* line = pixels.data() + static_cast<std::size_t>(row) * width + x;
            if (std::any_of(line, line + columns, [](Uint32 p) { return p >> 24 != 0; })) {
                return true;
            }
        }
        return false;
    };
    std::vector<SDL_Rect> tiles;
    for (int tileTop = top; tileTop < bottom; tileTop += kTile) {
        // Trims the row of tiles to its inked rows: with ink only in rows 10 to 19, y becomes 10
        // and end 20. Without ink the two meet and the loop over columns is skipped.
        int y = tileTop, end = std::min(tileTop + kTile, bottom);
        while (y < end && !inked(0, y, width, 1)) {
            ++y;
        }
        while (end > y && !inked(0, end - 1, width, 1)) {
            --end;
        }
        for (int x = 0; x < width && y < end; x += kTile) {
            int columns = std::min(kTile, width - x);
            if (!inked(x, y, columns, end - y)) {
                continue;
            }
            // Joins only tiles that touch within the same row of tiles. At width 200 the columns
            // are 64, 64, 64 and 8 wide; ink in all but the third gives one rectangle of 128 and
            // one of 8.
            if (!tiles.empty() && tiles.back().y == y && tiles.back().x + tiles.back().w == x) {
                tiles.back().w += columns;  // one quad along a row of inked tiles
            } else {
                tiles.push_back({x, y, columns, end - y});
            }
        }
    }
    return tiles;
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
        inked_.clear();
        translucent_.reset();
        opaque_.reset();
        return false;
    }
    // After a change, the first call returns false, the second builds and later ones reuse the
    // picture. A failed build leaves built_ false, so the next unchanged call tries again.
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
    // SDL clears with the current draw colour, so the caller's colour is saved and put back around
    // the clear. Starting fully transparent lets the alpha read back below show where something
    // was drawn.
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    for (const Quad& quad : last_) {
        batch.Add(quad.texture, quad.corners, kQuadIndices);
    }
    // The quads must reach the offscreen target before the pixels are read and before the target
    // is switched back.
    batch.Flush();
    std::vector<Uint32> pixels(static_cast<std::size_t>(width_) * height_);
    bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                     width_ * 4) == 0;
    // Restored before the read result is checked, so the failure path also leaves the caller's
    // target in place.
    SDL_SetRenderTarget(renderer, previous);
    target.reset();  // before the band textures are made: one output-sized texture at a time
    if (!read) {
        log::Warn("render: cannot read back the still scenery ({}); drawing it layer by layer",
                  SDL_GetError());
        return false;
    }
    auto row = [&](int y) {
        return std::span(pixels).subspan(static_cast<std::size_t>(y) * width_, width_);
    };
    // With 720 rows, first ink in row 100 and full opacity from row 500, the bands hold 400 and
    // 220 rows. If nothing was drawn, top_ reaches height_ and both bands are empty.
    top_ = 0;
    while (top_ < height_ && AllOf(row(top_), [](Uint32 p) { return p >> 24 == 0; })) {
        ++top_;
    }
    opaqueTop_ = height_;
    while (opaqueTop_ > top_ &&
           AllOf(row(opaqueTop_ - 1), [](Uint32 p) { return p >> 24 == 255; })) {
        --opaqueTop_;
    }
    inked_ = InkedTiles(pixels, width_, top_, opaqueTop_);
    // Has to precede the texture uploads, since the translucent band is blended with straight
    // alpha. The opaque rows pass through unchanged.
    Unpremultiply(pixels);
    translucent_ =
        BandTexture(renderer, pixels, width_, top_, opaqueTop_ - top_, SDL_BLENDMODE_BLEND);
    opaque_ =
        BandTexture(renderer, pixels, width_, opaqueTop_, height_ - opaqueTop_, SDL_BLENDMODE_NONE);
    // A null texture is a failure only if its band has rows to show.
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
    // `area` in screen pixels, taken from the band texture whose first row is `firstRow`.
    auto copy = [&](SDL_Texture* texture, int firstRow, int rows, SDL_Rect area) {
        auto w = static_cast<float>(width_), h = static_cast<float>(rows);
        float x0 = static_cast<float>(area.x), x1 = static_cast<float>(area.x + area.w);
        float y0 = static_cast<float>(area.y), y1 = static_cast<float>(area.y + area.h);
        // Texture coordinates count from the band's first row, not the screen's: for a band of 400
        // rows starting at 100, an area from 164 to 228 maps to 0.16 to 0.32.
        float v0 = (y0 - static_cast<float>(firstRow)) / h;
        float v1 = (y1 - static_cast<float>(firstRow)) / h;
        std::array<SDL_Vertex, 4> corners{Corner(x0, y0, x0 / w, v0), Corner(x1, y0, x1 / w, v0),
                                          Corner(x1, y1, x1 / w, v1), Corner(x0, y1, x0 / w, v1)};
        batch.Add(texture, corners, kQuadIndices);
    };
    if (translucent_) {
        for (const SDL_Rect& area : inked_) {
            copy(translucent_.get(), top_, TranslucentRows(), area);
        }
    }
    if (opaque_) {
        // One full-width quad covers the whole band, since every pixel in it is filled.
        copy(opaque_.get(), opaqueTop_, OpaqueRows(), {0, opaqueTop_, width_, OpaqueRows()});
    }
}

}  // namespace fg
