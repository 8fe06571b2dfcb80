#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace fg {

// The part of a picture that shows anything, as a few triangles in the picture's own
// coordinates (s across from the left edge, t down from the top, both 0 to 1). Drawn in place
// of the whole rectangle, it spares a rasteriser the transparent margins, which it would fill
// and blend to no effect: skeleton parts and sprites are mostly margin. Made once per raster.
//
// What is left out is transparent with a texel to spare, so that filtering (which reads the
// 2x2 texels around a sample) finds only transparent texels there: the pixels drawn look as
// the whole rectangle draws them. Horizontal bands share every edge corner to corner, with no
// corner of one band partway along the edge of another, so the rasteriser's fill rule gives
// each pixel to exactly one triangle, as it does inside the rectangle.
//
// It also keeps the largest rectangles where every texel filtering reads is opaque: drawn with
// full vertex alpha they hide whatever lies beneath, so that can be left undrawn.
struct PictureShape {
    struct Band {
        SDL_FRect area;      // (s, t) of its top-left corner, width and height
        int firstIndex = 0;  // its triangles in `indices`
        int indexCount = 0;
    };
    std::vector<SDL_FPoint> points;  // (s, t)
    std::vector<int> indices;        // triangles over `points`
    std::vector<Band> bands;         // top to bottom
    double area = 1;                 // share of the rectangle the triangles cover
    std::vector<SDL_FRect> opaque;   // (s, t) rectangles, largest first
};

// The shape of a 32-bit surface with alpha. A transparent picture has no triangles; one that
// banding would save too little of is its whole rectangle (four points, two triangles).
PictureShape ShapeOf(const SDL_Surface& surface);

// The shape's vertices on a quad whose corners are the picture's top-left, top-right,
// bottom-right and bottom-left (a parallelogram: any affine image of the rectangle), with
// colours and texture coordinates taken from them. Corners of the shape that are corners of
// the rectangle come out bit for bit the quad's.
void PlaceShape(const PictureShape& shape, const std::array<SDL_Vertex, 4>& corners,
                std::vector<SDL_Vertex>& out);
// The same for any (s, t) points.
void PlacePoints(std::span<const SDL_FPoint> points, const std::array<SDL_Vertex, 4>& corners,
                 std::vector<SDL_Vertex>& out);

// Where the (s, t) point lands on the quad.
SDL_FPoint PlacePoint(SDL_FPoint st, const std::array<SDL_Vertex, 4>& corners);
// Where the (s, t) rectangle `area` of the picture lands on the quad, corners in the quad's
// order.
std::array<SDL_FPoint, 4> PlaceArea(SDL_FRect area, const std::array<SDL_Vertex, 4>& corners);

// Strips `first` to `last` (excluded) of `count` equal strips of `area`, side by side across it
// or stacked down it, as their top-left and bottom-right corners. Strips meeting share their
// edge bit for bit; the first and last keep the area's own edges.
std::array<SDL_FPoint, 2> Strips(SDL_FRect area, int first, int last, int count, bool down);

// `area` cut into kPieces x kPieces pieces, bit row * kPieces + column of a mask naming one.
inline constexpr int kPieces = 4;
// The (s, t) rectangle of a piece; neighbouring pieces share their edges bit for bit.
SDL_FRect Piece(SDL_FRect area, int column, int row);
// Triangles (appended to `points` and `indices`) over the pieces of `area` not in `hidden`: a
// row's neighbouring pieces join into one rectangle, and rows alike join too. A corner of one
// rectangle that falls along another's edge is a corner of that one too, so the rasteriser's
// fill rule gives each pixel to one triangle, as inside the whole rectangle.
void PiecesMesh(SDL_FRect area, std::uint16_t hidden, std::vector<SDL_FPoint>& points,
                std::vector<int>& indices);

}  // namespace fg
