#pragma once

#include <SDL2/SDL.h>

#include <span>
#include <vector>

#include "platform/render/Rect.h"

namespace fg {

// What a frame asked the rasteriser to do: the pixel fills are the work a software rasteriser
// pays for, blended or not, so their sum over the output's area is the frame's overdraw.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    double filledPixels = 0;  // area of every triangle inside the output and clip, in pixels
};

// Gathers triangles and hands runs that share a texture to SDL_RenderGeometry in one call,
// keeping the order they were added in.
class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // `indices` refer to `vertices`; a null texture draws plain vertex colours.
    void Add(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
             std::span<const int> indices);
    void Flush();

    // Where triangles can land (the output, or the clip rect in force): fills are counted in it.
    void SetBounds(Rect bounds) { bounds_ = bounds; }
    FrameStats TakeStats();

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool reportedFailure_ = false;
    Rect bounds_;
    FrameStats stats_;
};

// Area of the triangle inside `bounds`.
double ClippedTriangleArea(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, Rect bounds);

}  // namespace fg
