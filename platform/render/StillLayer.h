#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <span>
#include <vector>

#include "platform/render/GeometryBatch.h"
#include "platform/render/SdlHandles.h"

namespace fg {

// A run of world quads that keeps still on screen (scenery while the camera rests), drawn once
// into a picture of the whole output and then copied each frame: one fill per pixel instead of
// one per layer, and a single scaled picture is sampled texel for texel. The rows the picture
// covers completely are kept apart so that they copy without blending and whatever lies beneath
// them can be left undrawn; of the rest only the tiles with something in them are drawn.
class StillLayer {
  public:
    struct Quad {
        SDL_Texture* texture;
        std::array<SDL_Vertex, 4> corners;
    };

    // True when `quads` look as they did in the previous call and the picture of them is ready:
    // it is made on the second still frame, so a pan draws its layers directly rather than
    // redrawing the picture every frame. Call outside any drawing, with `batch` empty.
    bool Prepare(SDL_Renderer* renderer, std::span<const Quad> quads, GeometryBatch& batch);
    // Queues the picture; valid after Prepare returned true.
    void Draw(GeometryBatch& batch) const;
    // First screen row from which the picture is opaque down to the bottom of the output.
    int OpaqueTop() const { return opaqueTop_; }
    // Rows of the output the picture fills, blended and copied.
    int TranslucentRows() const { return opaqueTop_ - top_; }
    int OpaqueRows() const { return height_ - opaqueTop_; }
    int Width() const { return width_; }

  private:
    bool Build(SDL_Renderer* renderer, GeometryBatch& batch);

    std::vector<Quad> last_;
    std::vector<SDL_Rect> inked_;  // tiles of the translucent rows that are not empty
    bool built_ = false;
    int width_ = 0;
    int height_ = 0;
    int top_ = 0;        // first row with anything drawn
    int opaqueTop_ = 0;  // rows from here down are opaque
    TexturePtr translucent_;
    TexturePtr opaque_;
};

}  // namespace fg
