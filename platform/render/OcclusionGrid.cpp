#include "platform/render/OcclusionGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fg {
namespace {

// How far inside an opaque edge a cell must stay: the rasteriser snaps corners to a fraction
// of a pixel and interpolates texture coordinates from them.
constexpr float kMargin = 0.25f;

}  // namespace

void OcclusionGrid::Reset(int width, int height) {
    columns_ = std::max(0, (width + kCell - 1) / kCell);
    rows_ = std::max(0, (height + kCell - 1) / kCell);
    covered_.assign(static_cast<std::size_t>(columns_) * rows_, 0);
}

OcclusionGrid::CellRange OcclusionGrid::Touched(const std::array<SDL_FPoint, 4>& corners) const {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const SDL_FPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto cell = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
    // NaN corners: the whole output, which is rarely all covered.
    if (!(minX <= maxX && minY <= maxY)) {
        return {0, 0, columns_ - 1, rows_ - 1};
    }
    return {std::max(0, cell(std::max(minX, -1.0f))), std::max(0, cell(std::max(minY, -1.0f))),
            std::min(columns_ - 1, cell(std::min(maxX, static_cast<float>(columns_ * kCell)))),
            std::min(rows_ - 1, cell(std::min(maxY, static_cast<float>(rows_ * kCell))))};
}

bool OcclusionGrid::Hides(const std::array<SDL_FPoint, 4>& corners) const {
    CellRange range = Touched(corners);
    for (int y = range.top; y <= range.bottom; ++y) {
        // The parallelogram's extent across this row of cells: its corners inside the row and
        // where its edges cross the row's top and bottom.
        auto top = static_cast<float>(y * kCell), bottom = top + kCell;
        float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
        for (std::size_t i = 0; i < 4; ++i) {
            const SDL_FPoint &p = corners[i], &q = corners[(i + 1) % 4];
            if (p.y >= top && p.y <= bottom) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
            }
            for (float line : {top, bottom}) {
                if ((p.y < line) != (q.y < line)) {
                    float x = p.x + (q.x - p.x) * (line - p.y) / (q.y - p.y);
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        if (!(minX <= maxX)) {
            continue;
        }
        int left = std::max(range.left, static_cast<int>(std::floor(minX / kCell)));
        int right = std::min(range.right, static_cast<int>(std::floor(maxX / kCell)));
        const std::uint8_t* row = covered_.data() + static_cast<std::size_t>(y) * columns_;
        if (left <= right &&
            !std::all_of(row + left, row + right + 1, [](std::uint8_t c) { return c != 0; })) {
            return false;
        }
    }
    return true;
}

void OcclusionGrid::Cover(const std::array<SDL_FPoint, 4>& corners) {
    // Edge functions, each made positive inside whichever way round the corners go.
    double twiceArea = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const SDL_FPoint &p = corners[i], &q = corners[(i + 1) % 4];
        twiceArea += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    if (!(std::fabs(twiceArea) > 0)) {
        return;
    }
    struct Edge {
        double a, b, c;  // a x + b y + c, scaled to pixels of distance
    };
    std::array<Edge, 4> edges;
    double sign = twiceArea > 0 ? 1 : -1;
    for (std::size_t i = 0; i < 4; ++i) {
        const SDL_FPoint &p = corners[i], &q = corners[(i + 1) % 4];
        double a = -(q.y - p.y) * sign, b = (q.x - p.x) * sign;
        double length = std::hypot(a, b);
        if (!(length > 0)) {
            return;
        }
        edges[i] = {a / length, b / length, -(a * p.x + b * p.y) / length};
    }
    auto inside = [&](double x, double y) {
        return std::all_of(edges.begin(), edges.end(),
                           [&](const Edge& e) { return e.a * x + e.b * y + e.c > kMargin; });
    };
    CellRange range = Touched(corners);
    for (int y = range.top; y <= range.bottom; ++y) {
        double y0 = static_cast<double>(y) * kCell, y1 = y0 + kCell;
        for (int x = range.left; x <= range.right; ++x) {
            std::uint8_t& cell = covered_[static_cast<std::size_t>(y) * columns_ + x];
            double x0 = static_cast<double>(x) * kCell, x1 = x0 + kCell;
            if (!cell && inside(x0, y0) && inside(x1, y0) && inside(x1, y1) && inside(x0, y1)) {
                cell = 1;
            }
        }
    }
}

}  // namespace fg
