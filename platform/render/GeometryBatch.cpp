#include "platform/render/GeometryBatch.h"

#include <fmt/core.h>

namespace fg {

void GeometryBatch::Add(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices) {
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int index : indices) {
        indices_.push_back(base + index);
    }
}

void GeometryBatch::Flush() {
    if (!indices_.empty() &&
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0 &&
        !reportedFailure_) {
        fmt::print(stderr, "render: SDL_RenderGeometry failed: {}\n", SDL_GetError());
        reportedFailure_ = true;  // once: it would fail again every frame
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace fg
