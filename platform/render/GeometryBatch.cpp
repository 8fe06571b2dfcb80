/*
 * Queues triangles in one vertex and one index buffer and submits them when the texture changes or
 * Flush is called. The last run stays queued until that call, so Flush has to come before
 * TakeStats for the draw calls to be complete. Triangles and filled pixels are counted when added,
 * draw calls when submitted.
 */
#include "platform/render/GeometryBatch.h"

#include <array>
#include <cmath>

#include "platform/util/Log.h"

namespace fg {

// Cuts the triangle by one edge of the bounds after another and measures what is left with the
// shoelace formula. The triangle (0,0), (4,0), (0,4) has area 8; in a 2 by 2 rect at the origin 4
// remains.
double ClippedTriangleArea(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, Rect bounds) {
    // Sutherland-Hodgman against the four edges; a triangle clipped by a rect has <= 7 corners.
    struct Polygon {
        std::array<SDL_FPoint, 8> corners;
        std::size_t size = 0;
    };
    Polygon polygon{{a, b, c}, 3};
    auto clip = [&](auto inside, auto cross) {
        Polygon out;
        for (std::size_t i = 0; i < polygon.size; ++i) {
            SDL_FPoint p = polygon.corners[i], q = polygon.corners[(i + 1) % polygon.size];
            if (inside(p)) {
                out.corners[out.size++] = p;
            }
            // A crossing is computed only when the ends lie on different sides, so their
            // coordinates on that axis differ and the divisions in atX and atY can't be by zero.
            if (inside(p) != inside(q)) {
                out.corners[out.size++] = cross(p, q);
            }
        }
        polygon = out;
    };
    auto atX = [](float x) {
        return [x](SDL_FPoint p, SDL_FPoint q) {
            float t = (x - p.x) / (q.x - p.x);
            return SDL_FPoint{x, p.y + (q.y - p.y) * t};
        };
    };
    auto atY = [](float y) {
        return [y](SDL_FPoint p, SDL_FPoint q) {
            float t = (y - p.y) / (q.y - p.y);
            return SDL_FPoint{p.x + (q.x - p.x) * t, y};
        };
    };
    float right = bounds.x + bounds.w, bottom = bounds.y + bounds.h;
    clip([&](SDL_FPoint p) { return p.x >= bounds.x; }, atX(bounds.x));
    clip([&](SDL_FPoint p) { return p.x <= right; }, atX(right));
    clip([&](SDL_FPoint p) { return p.y >= bounds.y; }, atY(bounds.y));
    clip([&](SDL_FPoint p) { return p.y <= bottom; }, atY(bottom));
    double twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size; ++i) {
        SDL_FPoint p = polygon.corners[i], q = polygon.corners[(i + 1) % polygon.size];
        twiceArea += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sum's sign depends on the winding, which may be either way. A triangle wholly outside
    // leaves no corners and gives 0.
    return std::fabs(twiceArea) * 0.5;
}

void GeometryBatch::Add(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices) {
    if (texture != texture_) {
        // Has to come before the assignment, because Flush draws the queued triangles with
        // texture_.
        Flush();
        texture_ = texture;
    }
    // Shifts the caller's indices past the vertices already queued: with 4 waiting, 0, 1, 2 become
    // 4, 5, 6.
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int index : indices) {
        indices_.push_back(base + index);
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Measured against the bounds in force at this moment, so SetBounds must come before the
        // triangles it applies to.
        stats_.filledPixels +=
            ClippedTriangleArea(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                vertices[indices[i + 2]].position, bounds_);
        ++stats_.triangles;
    }
}

void GeometryBatch::Flush() {
    if (indices_.empty()) {
        return;
    }
    ++stats_.drawCalls;
    if (SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0 &&
        !reportedFailure_) {
        log::Warn("render: SDL_RenderGeometry failed: {}", SDL_GetError());
        reportedFailure_ = true;  // once: it would fail again every frame
    }
    // Emptied after a failed call too, so that run is lost rather than drawn again with the next.
    vertices_.clear();
    indices_.clear();
}

FrameStats GeometryBatch::TakeStats() {
    // Each call returns the counts since the previous one and starts again from zero.
    FrameStats stats = stats_;
    stats_ = {};
    return stats;
}

}  // namespace fg
