#pragma once

#include <SDL2/SDL.h>

#include <span>
#include <vector>

namespace fg {

// Gathers triangles and hands runs that share a texture to SDL_RenderGeometry in one call,
// keeping the order they were added in.
class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // `indices` refer to `vertices`; a null texture draws plain vertex colours.
    void Add(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
             std::span<const int> indices);
    void Flush();

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool reportedFailure_ = false;
};

}  // namespace fg
