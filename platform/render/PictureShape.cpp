/*
 * Cuts a picture down to the parts worth drawing, as triangles in picture space, where both axes
 * run 0 to 1, and places them on a quad. ShapeOf leads the picture's alpha through a chain of
 * steps: inked columns per row, the margin filtering needs, bands of rows chosen by cost, a mesh
 * of those bands, and the opaque rectangles. The placing functions then map such points or
 * rectangles onto four corners, while Strips, Piece and PiecesMesh divide a rectangle into a grid
 * and mesh the pieces not hidden.
 */
#include "platform/render/PictureShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

namespace fg {
namespace {

// What a triangle costs a software rasteriser in set-up, binning and the renderer's own
// vertex work, counted as texels filled: a band is kept apart from its neighbours only when
// it spares more margin than its triangles cost.
constexpr double kTriangleCost = 256;

// The row's address is worked out in bytes because the pitch may exceed the width times four.
// Texels are read as 32-bit values, so ShapeOf turns other formats away first. Partial alpha
// counts as not opaque.
bool OpaqueTexel(const SDL_Surface& surface, int x, int y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                      static_cast<std::size_t>(y) * surface.pitch);
    return (row[x] & surface.format->Amask) == surface.format->Amask;
}
// A band's two triangles, and about one more for the corners its neighbours add to its edges.
constexpr double kTrianglesPerBand = 3;
// Opaque rectangles kept per picture, and the least share of it one must cover to be kept:
// each is tested against the frame's shapes beneath it.
constexpr int kOpaqueAreas = 2;
constexpr double kMinOpaqueShare = 0.05;

struct Span {
    int left;
    int right;  // past the last column; left >= right: nothing
    bool Empty() const { return left >= right; }
    // The result also takes in a gap between the two: {2, 4} and {8, 9} give {2, 9}. An empty span
    // is passed over, so its bounds can't widen the other.
    Span Union(Span other) const {
        if (Empty()) {
            return other;
        }
        if (other.Empty()) {
            return *this;
        }
        return {std::min(left, other.left), std::max(right, other.right)};
    }
};

struct Band {
    int top;
    int bottom;  // past the last row
    Span span;
};

// Columns with any alpha, row by row.
std::vector<Span> InkedSpans(const SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    std::vector<Span> spans(static_cast<std::size_t>(surface.h), Span{surface.w, 0});
    for (int y = 0; y < surface.h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                            static_cast<std::size_t>(y) * surface.pitch);
        int x = 0;
        while (x < surface.w && (row[x] & format.Amask) == 0) {
            ++x;
        }
        if (x == surface.w) {
            continue;
        }
        // This loop needs no lower bound: the scan from the left has already found a texel with
        // alpha, and it stops there at the latest.
        int end = surface.w;
        while ((row[end - 1] & format.Amask) == 0) {
            --end;
        }
        spans[static_cast<std::size_t>(y)] = {x, end};
    }
    return spans;
}

// The columns that pixels sampling inside row y may take something from: filtering reads one
// texel beyond the sample on each side, and the rows above and below.
std::vector<Span> NeededSpans(const std::vector<Span>& inked, int width) {
    // Results go to a second list so that growth doesn't spread from row to row. With a width of
    // 10 and a single row inked in {4, 6}, that row and the ones directly above and below it come
    // out as {3, 7}.
    std::vector<Span> needed(inked.size(), Span{width, 0});
    for (std::size_t y = 0; y < inked.size(); ++y) {
        Span span = inked[y];
        if (y > 0) {
            span = span.Union(inked[y - 1]);
        }
        if (y + 1 < inked.size()) {
            span = span.Union(inked[y + 1]);
        }
        if (!span.Empty()) {
            needed[y] = {std::max(0, span.left - 1), std::min(width, span.right + 1)};
        }
    }
    return needed;
}

// Rows grouped into bands for the least margin plus triangles (texels and triangle costs);
// rows that need nothing may be left out between bands.
std::vector<Band> CheapestBands(const std::vector<Span>& needed) {
    const int rows = static_cast<int>(needed.size());
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // best[end] is the least cost of handling the first `end` rows, and from[end] is where the
    // last band of that solution begins. An entry builds on smaller ones, so the rows must be
    // taken in order.
    std::vector<double> best(static_cast<std::size_t>(rows) + 1, kNone);
    std::vector<int> from(static_cast<std::size_t>(rows) + 1, -1);  // -1: row end-1 left out
    best[0] = 0;
    const double bandCost = kTriangleCost * kTrianglesPerBand;
    for (int end = 1; end <= rows; ++end) {
        if (needed[static_cast<std::size_t>(end - 1)].Empty()) {
            best[static_cast<std::size_t>(end)] = best[static_cast<std::size_t>(end - 1)];
            from[static_cast<std::size_t>(end)] = -1;
            continue;
        }
        Span span{std::numeric_limits<int>::max(), 0};
        // Row end-1 isn't empty, so the span is valid from the first pass. Beginning on an empty
        // row only adds texels, so the chosen bands neither begin nor end on one.
        for (int begin = end - 1; begin >= 0; --begin) {
            const Span& row = needed[static_cast<std::size_t>(begin)];
            if (!row.Empty()) {
                span = {std::min(span.left, row.left), std::max(span.right, row.right)};
            }
            // Ten rows needing {0, 100} above ten needing {0, 20} cost 20 * 100 + 768 = 2768 as
            // one band, but 1000 + 200 + 2 * 768 = 2736 as two, so they are split. Five empty rows
            // between two blocks that need the same 100 columns are bridged instead, as 500 texels
            // cost less than 768.
            double cost = best[static_cast<std::size_t>(begin)] +
                          static_cast<double>(end - begin) * (span.right - span.left) + bandCost;
            if (cost < best[static_cast<std::size_t>(end)]) {
                best[static_cast<std::size_t>(end)] = cost;
                from[static_cast<std::size_t>(end)] = begin;
            }
        }
    }
    std::vector<Band> bands;
    // Follows the recorded choices back from the last row, so the bands come out bottom first and
    // are reversed below.
    for (int end = rows; end > 0;) {
        int begin = from[static_cast<std::size_t>(end)];
        if (begin < 0) {
            --end;
            continue;
        }
        Span span{std::numeric_limits<int>::max(), 0};
        for (int y = begin; y < end; ++y) {
            if (!needed[static_cast<std::size_t>(y)].Empty()) {
                span = span.Union(needed[static_cast<std::size_t>(y)]);
            }
        }
        bands.push_back({begin, end, span});
        end = begin;
    }
    std::reverse(bands.begin(), bands.end());
    return bands;
}

// Collects bands into one vertex and index list. Corners are keyed by their whole texel position
// and scaled to 0..1 only when stored, so bands that meet share the same vertices instead of
// nearly equal ones.
class Mesh {
  public:
    Mesh(int width, int height) : width_(width), height_(height) {}

    // The band as triangles between its top and bottom edges, each edge carrying the corners
    // of the neighbouring band that fall inside it.
    void AddBand(const Band& band, const Band* above, const Band* below) {
        PictureShape::Band& placed = bands_.emplace_back();
        placed.area = Area(band.span, band.top, band.bottom);
        placed.firstIndex = static_cast<int>(indices_.size());
        std::vector<int> top = EdgeColumns(band.span, above);
        std::vector<int> bottom = EdgeColumns(band.span, below);
        std::size_t i = 0, j = 0;
        // Each step advances along the edge whose next corner lies further left and adds one
        // triangle. With top {0, 10} and bottom {0, 4, 10} the third corners are bottom 4, top 10
        // and bottom 10: three triangles, one per segment of either edge.
        while (i + 1 < top.size() || j + 1 < bottom.size()) {
            bool alongTop =
                j + 1 == bottom.size() || (i + 1 < top.size() && top[i + 1] <= bottom[j + 1]);
            int a = Point(top[i], band.top), b = Point(bottom[j], band.bottom);
            int c = alongTop ? Point(top[++i], band.top) : Point(bottom[++j], band.bottom);
            indices_.insert(indices_.end(), {a, b, c});
        }
        placed.indexCount = static_cast<int>(indices_.size()) - placed.firstIndex;
    }

    // Moves the lists out, so the mesh is spent afterwards. `area` is the share of the picture
    // that the bands fill.
    PictureShape Take(double area) {
        return {std::move(points_), std::move(indices_), std::move(bands_), area, {}};
    }

  private:
    // A neighbour's corner lying inside this edge must be a vertex here too; otherwise rounding
    // could open a crack where the two edges meet. AddBand's walk needs the columns ascending and
    // distinct, as a repeat would give a triangle of no area.
    static std::vector<int> EdgeColumns(Span span, const Band* neighbour) {
        std::vector<int> columns{span.left};
        if (neighbour != nullptr) {
            for (int x : {neighbour->span.left, neighbour->span.right}) {
                if (x > span.left && x < span.right) {
                    columns.push_back(x);
                }
            }
        }
        columns.push_back(span.right);
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        return columns;
    }

    SDL_FRect Area(Span span, int top, int bottom) const {
        auto w = static_cast<float>(width_), h = static_cast<float>(height_);
        return {static_cast<float>(span.left) / w, static_cast<float>(top) / h,
                static_cast<float>(span.right - span.left) / w,
                static_cast<float>(bottom - top) / h};
    }

    int Point(int x, int y) {
        auto [found, added] = byTexel_.try_emplace({x, y}, static_cast<int>(points_.size()));
        if (added) {
            points_.push_back({static_cast<float>(x) / static_cast<float>(width_),
                               static_cast<float>(y) / static_cast<float>(height_)});
        }
        return found->second;
    }

    int width_;
    int height_;
    std::vector<SDL_FPoint> points_;
    std::vector<int> indices_;
    std::vector<PictureShape::Band> bands_;
    std::map<std::pair<int, int>, int> byTexel_;
};

// Cells (x, y), the texel-sized squares samples fall in, whose samples read only opaque
// texels: filtering reaches one texel beyond the sample each way, and the edge repeats past
// the picture's border as clamping or the atlas frame repeats it.
std::vector<std::uint8_t> OpaqueCells(const SDL_Surface& surface) {
    const int w = surface.w, h = surface.h;
    // The 3 by 3 test is split in two: this pass joins each texel with its left and right
    // neighbours, the next joins three such rows. A single clear texel away from the border thus
    // rules out nine cells.
    std::vector<std::uint8_t> across(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            across[static_cast<std::size_t>(y) * w + x] =
                OpaqueTexel(surface, std::max(0, x - 1), y) && OpaqueTexel(surface, x, y) &&
                OpaqueTexel(surface, std::min(w - 1, x + 1), y);
        }
    }
    std::vector<std::uint8_t> cells(across.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* above = &across[static_cast<std::size_t>(std::max(0, y - 1)) * w];
        const std::uint8_t* row = &across[static_cast<std::size_t>(y) * w];
        const std::uint8_t* below = &across[static_cast<std::size_t>(std::min(h - 1, y + 1)) * w];
        for (int x = 0; x < w; ++x) {
            cells[static_cast<std::size_t>(y) * w + x] = above[x] && row[x] && below[x];
        }
    }
    return cells;
}

// The largest rectangle of set cells (columns histogram, a stack per row); {0,0,0,0}: none.
SDL_Rect LargestRectangle(const std::vector<std::uint8_t>& cells, int w, int h) {
    std::vector<int> heights(static_cast<std::size_t>(w) + 1, 0);  // a 0 closes each row
    SDL_Rect best{0, 0, 0, 0};
    std::vector<int> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int& height = heights[static_cast<std::size_t>(x)];
            height = cells[static_cast<std::size_t>(y) * w + x] ? height + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            // The stack holds columns of rising height. A column is popped at the first later one
            // that is no taller, where its rectangle can grow no further right; leftwards it
            // reaches to just after the column still beneath it on the stack. Heights 2, 3, 1 give
            // an area of 3 for the middle column, then 2 * 2 = 4 for the first, which beats the
            // full row's 3.
            while (!stack.empty() && heights[static_cast<std::size_t>(stack.back())] >=
                                         heights[static_cast<std::size_t>(x)]) {
                int height = heights[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                int left = stack.empty() ? 0 : stack.back() + 1;
                // Strictly larger, so ties keep the earlier find and zero heights never replace
                // the empty result.
                if (height * (x - left) > best.w * best.h) {
                    best = {left, y - height + 1, x - left, height};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

// A few of the largest opaque rectangles, each found among the cells the earlier ones left.
std::vector<SDL_FRect> OpaqueAreas(const SDL_Surface& surface) {
    std::vector<std::uint8_t> cells = OpaqueCells(surface);
    const int w = surface.w, h = surface.h;
    std::vector<SDL_FRect> areas;
    for (int k = 0; k < kOpaqueAreas; ++k) {
        SDL_Rect r = LargestRectangle(cells, w, h);
        // On a 100 x 100 picture a rectangle needs at least 500 cells. Finding none counts as 0
        // and also ends the search; later rectangles can't be larger than this one, so stopping
        // here misses nothing.
        if (static_cast<double>(r.w) * r.h < kMinOpaqueShare * w * h) {
            break;
        }
        auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        areas.push_back({static_cast<float>(r.x) / fw, static_cast<float>(r.y) / fh,
                         static_cast<float>(r.w) / fw, static_cast<float>(r.h) / fh});
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::fill_n(&cells[static_cast<std::size_t>(y) * w + r.x], r.w, 0);
        }
    }
    return areas;
}

}  // namespace

// Pixels are read without locking, so a surface that needs SDL_LockSurface must be locked by the
// caller. A fully transparent picture gives no bands, hence an empty mesh with area 0.
PictureShape ShapeOf(const SDL_Surface& surface) {
    if (surface.format->BytesPerPixel != 4 || surface.format->Amask == 0 || surface.w <= 0 ||
        surface.h <= 0) {
        // Opaque (or unknown): the whole rectangle, and nothing said to hide what lies beneath.
        Mesh mesh(std::max(surface.w, 1), std::max(surface.h, 1));
        // The sizes are raised to at least 1 because Mesh divides by them.
        mesh.AddBand({0, std::max(surface.h, 1), {0, std::max(surface.w, 1)}}, nullptr, nullptr);
        return mesh.Take(1);
    }
    std::vector<Span> needed = NeededSpans(InkedSpans(surface), surface.w);
    std::vector<Band> bands = CheapestBands(needed);
    double texels = 0, cost = 0;
    for (const Band& band : bands) {
        texels += static_cast<double>(band.bottom - band.top) * (band.span.right - band.span.left);
        cost += kTriangleCost * kTrianglesPerBand;
    }
    const double whole = static_cast<double>(surface.w) * surface.h;
    // The plain rectangle costs its texels plus two triangles, and bands must beat that. For 64 x
    // 64 the limit is 4096 + 512 = 4608: a single band of 60 x 64 costs 3840 + 768, exactly the
    // limit, and gives way to the whole rectangle.
    if (texels + cost >= whole + 2 * kTriangleCost) {
        bands = {{0, surface.h, {0, surface.w}}};
        texels = whole;
    }
    Mesh mesh(surface.w, surface.h);
    for (std::size_t k = 0; k < bands.size(); ++k) {
        auto adjacent = [&](std::size_t other, bool aboveIt) -> const Band* {
            if (other >= bands.size()) {
                return nullptr;
            }
            // Bands with left-out rows between them don't meet, so neither needs the other's
            // corners.
            bool touching =
                aboveIt ? bands[other].bottom == bands[k].top : bands[other].top == bands[k].bottom;
            return touching ? &bands[other] : nullptr;
        };
        mesh.AddBand(bands[k], k > 0 ? adjacent(k - 1, true) : nullptr, adjacent(k + 1, false));
    }
    PictureShape shape = mesh.Take(texels / whole);
    shape.opaque = OpaqueAreas(surface);
    return shape;
}

namespace {

// std::lerp is exact at both ends, so the rectangle's corners come out as given.
float At(float topLeft, float topRight, float bottomRight, float bottomLeft, SDL_FPoint st) {
    return std::lerp(std::lerp(topLeft, topRight, st.x), std::lerp(bottomLeft, bottomRight, st.x),
                     st.y);
}

// Corners run top-left, top-right, bottom-right, bottom-left, so st {1, 0} lands on c[1] and {0.5,
// 0.5} on the average of all four.
SDL_FPoint Position(const std::array<SDL_Vertex, 4>& c, SDL_FPoint st) {
    return {At(c[0].position.x, c[1].position.x, c[2].position.x, c[3].position.x, st),
            At(c[0].position.y, c[1].position.y, c[2].position.y, c[3].position.y, st)};
}

}  // namespace

SDL_FPoint PlacePoint(SDL_FPoint st, const std::array<SDL_Vertex, 4>& corners) {
    return Position(corners, st);
}

// The result goes round the area in the same order as the corners, as OcclusionGrid requires of
// its parallelograms.
std::array<SDL_FPoint, 4> PlaceArea(SDL_FRect area, const std::array<SDL_Vertex, 4>& corners) {
    float right = area.x + area.w, bottom = area.y + area.h;
    return {Position(corners, {area.x, area.y}), Position(corners, {right, area.y}),
            Position(corners, {right, bottom}), Position(corners, {area.x, bottom})};
}

// Gives two opposite corners of the block of strips from `first` up to but not including `last`.
// Neighbouring strips compute their common boundary the same way and so meet exactly; the last
// boundary skips the scaling to land on the area's own far edge. With 4 strips across x 0..1,
// first 1 and last 2 give 0.25 to 0.5.
std::array<SDL_FPoint, 2> Strips(SDL_FRect area, int first, int last, int count, bool down) {
    auto edge = [&](float from, float length, int i) {
        if (i == 0) {
            return from;
        }
        return i == count ? from + length
                          : from + length * static_cast<float>(i) / static_cast<float>(count);
    };
    if (down) {
        return {SDL_FPoint{area.x, edge(area.y, area.h, first)},
                SDL_FPoint{area.x + area.w, edge(area.y, area.h, last)}};
    }
    return {SDL_FPoint{edge(area.x, area.w, first), area.y},
            SDL_FPoint{edge(area.x, area.w, last), area.y + area.h}};
}

SDL_FRect Piece(SDL_FRect area, int column, int row) {
    auto [left, right] = Strips(area, column, column + 1, kPieces, false);
    auto [top, bottom] = Strips(area, row, row + 1, kPieces, true);
    return {left.x, top.y, right.x - left.x, bottom.y - top.y};
}

// Bit row * kPieces + column of `hidden` leaves that piece out. Rectangles are all gathered before
// meshing, since an edge's corners depend on the final extent of the others. With no bit set the
// rows grow into one rectangle of two triangles; with only bit 0 set, row 0 starts at column 1 and
// the rows beneath form a second rectangle whose top edge gains a corner there.
void PiecesMesh(SDL_FRect area, std::uint16_t hidden, std::vector<SDL_FPoint>& points,
                std::vector<int>& indices) {
    struct Piece {
        int left, right, top, bottom;  // in pieces, past the last
    };
    std::array<Piece, kPieces * kPieces> rectangles{};
    std::size_t count = 0;
    for (int row = 0; row < kPieces; ++row) {
        for (int left = 0; left < kPieces;) {
            if ((hidden >> (row * kPieces + left) & 1) != 0) {
                ++left;
                continue;
            }
            int right = left + 1;
            while (right < kPieces && (hidden >> (row * kPieces + right) & 1) == 0) {
                ++right;
            }
            // The same run in the row above grows down instead.
            bool grown = false;
            for (std::size_t k = 0; k < count && !grown; ++k) {
                Piece& above = rectangles[k];
                if (above.bottom == row && above.left == left && above.right == right) {
                    above.bottom = row + 1;
                    grown = true;
                }
            }
            if (!grown) {
                rectangles[count++] = {left, right, row, row + 1};
            }
            left = right;
        }
    }
    auto edgeS = [&](int i) { return Strips(area, i, i, kPieces, false)[0].x; };
    auto edgeT = [&](int i) { return Strips(area, i, i, kPieces, true)[0].y; };
    // Both lists are appended to, so the indices are offset by the points already there.
    auto first = static_cast<int>(points.size());
    std::array<int, kPieces + 1> top{}, bottom{};
    for (std::size_t r = 0; r < count; ++r) {
        const Piece& piece = rectangles[r];
        // An edge's columns: its ends and the corners of the rectangles meeting it inside them.
        auto edge = [&](std::array<int, kPieces + 1>& columns, int line) {
            std::size_t n = 0;
            for (int x = piece.left; x <= piece.right; ++x) {
                bool corner = x == piece.left || x == piece.right;
                for (std::size_t o = 0; o < count && !corner; ++o) {
                    const Piece& other = rectangles[o];
                    corner = (other.bottom == line || other.top == line) && o != r &&
                             (other.left == x || other.right == x);
                }
                if (corner) {
                    columns[n++] = x;
                }
            }
            return n;
        };
        std::size_t topCount = edge(top, piece.top);
        std::size_t bottomCount = edge(bottom, piece.bottom);
        int topFirst = static_cast<int>(points.size()) - first;
        // Rectangles don't share points here, but those on a common edge still coincide, because
        // edgeS and edgeT give the same value for the same boundary.
        for (std::size_t i = 0; i < topCount; ++i) {
            points.push_back({edgeS(top[i]), edgeT(piece.top)});
        }
        int bottomFirst = topFirst + static_cast<int>(topCount);
        for (std::size_t j = 0; j < bottomCount; ++j) {
            points.push_back({edgeS(bottom[j]), edgeT(piece.bottom)});
        }
        // A zipper between the two edges, as a band's triangles are.
        std::size_t i = 0, j = 0;
        while (i + 1 < topCount || j + 1 < bottomCount) {
            bool alongTop =
                j + 1 == bottomCount || (i + 1 < topCount && top[i + 1] <= bottom[j + 1]);
            int a = first + topFirst + static_cast<int>(i);
            int b = first + bottomFirst + static_cast<int>(j);
            int c = alongTop ? first + topFirst + static_cast<int>(++i)
                             : first + bottomFirst + static_cast<int>(++j);
            indices.insert(indices.end(), {a, b, c});
        }
    }
}

// Positions and texture coordinates are interpolated with the same weights, so the picture stays
// in place on the quad however it is cut up. Colour comes from the first corner alone, so the four
// corners are expected to share one.
void PlacePoints(std::span<const SDL_FPoint> points, const std::array<SDL_Vertex, 4>& corners,
                 std::vector<SDL_Vertex>& out) {
    const auto& c = corners;
    for (SDL_FPoint st : points) {
        out.push_back(
            {Position(c, st),
             c[0].color,
             {At(c[0].tex_coord.x, c[1].tex_coord.x, c[2].tex_coord.x, c[3].tex_coord.x, st),
              At(c[0].tex_coord.y, c[1].tex_coord.y, c[2].tex_coord.y, c[3].tex_coord.y, st)}});
    }
}

// `out` isn't cleared, so the shape's indices, which count from its own first point, need shifting
// by the size `out` had before the call.
void PlaceShape(const PictureShape& shape, const std::array<SDL_Vertex, 4>& corners,
                std::vector<SDL_Vertex>& out) {
    PlacePoints(shape.points, corners, out);
}

}  // namespace fg
