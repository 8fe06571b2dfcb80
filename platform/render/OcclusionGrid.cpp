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
    // Most pictures are not hidden, and their centre shows it: a pixel there lies in a cell that
    // is not covered.
    float centreX = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) * 0.25f;
    float centreY = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) * 0.25f;
    if (centreX >= 0 && centreY >= 0) {
        auto column = static_cast<int>(centreX) / kCell, row = static_cast<int>(centreY) / kCell;
        if (column < columns_ && row < rows_ &&
            covered_[static_cast<std::size_t>(row) * columns_ + column] == 0) {
            return false;
        }
    }
    CellRange range = Touched(corners);
    // Each edge as x over y, so that a row's extent is where the edges enter and leave it: the
    // parallelogram inside a row of cells is convex, widest at those points.
    struct Edge {
        float top, bottom;  // its rows, top <= bottom
        float x0, slope;    // x at `top`, and its change per row
        float xTop, xBottom;
    };
    std::array<Edge, 4> edges;
    for (std::size_t i = 0; i < 4; ++i) {
        SDL_FPoint p = corners[i], q = corners[(i + 1) % 4];
        if (q.y < p.y) {
            std::swap(p, q);
        }
        float slope = q.y > p.y ? (q.x - p.x) / (q.y - p.y) : 0;
        edges[i] = {p.y, q.y, p.x, slope, p.x, q.x};
    }
    for (int y = range.top; y <= range.bottom; ++y) {
        auto top = static_cast<float>(y * kCell), bottom = top + kCell;
        float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
        for (const Edge& e : edges) {
            if (e.bottom < top || e.top > bottom) {
                continue;
            }
            float xFrom = e.top >= top ? e.xTop : e.x0 + (top - e.top) * e.slope;
            float xTo = e.bottom <= bottom ? e.xBottom : e.x0 + (bottom - e.top) * e.slope;
            minX = std::min(minX, std::min(xFrom, xTo));
            maxX = std::max(maxX, std::max(xFrom, xTo));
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
