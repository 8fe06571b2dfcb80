/*
 * Tests the triangle meshes that stand in for a picture's full rectangle, so that transparent
 * margins and hidden pieces are not drawn. Pictures are built from rows of text, turned into
 * shapes and then checked by brute force, texel by texel, against what filtering could read there.
 * Shape points and areas are fractions of the picture from 0 to 1, so the tests scale by its size
 * to get texels. Two rules recur: no sample point is covered twice, and no corner lies partway
 * along another triangle's edge. The later tests place shapes on a quad and cut an area into
 * strips and pieces.
 */
#include "platform/render/PictureShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/SdlHandles.h"

namespace fg {
namespace {

// A picture drawn from rows of characters: '.' transparent, '+' translucent, '#' opaque; each
// character is a block of `scale` x `scale` texels, so the margins are wide enough to band.
SurfacePtr Picture(const std::vector<std::string>& rows, int scale) {
    // The first row sets the width, so there must be one and all rows must be as long. Eight
    // characters by five rows at scale 12 give 96 x 60 texels.
    int w = static_cast<int>(rows[0].size()) * scale, h = static_cast<int>(rows.size()) * scale;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y) {
        // The pitch is in bytes and may exceed four times the width, so the row is found on a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              static_cast<std::size_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
            // Integer division finds the character: at scale 12, texels 12 to 23 all read
            // character 1.
            char c = rows[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)];
            Uint8 alpha = c == '#' ? 255 : c == '+' ? 90 : 0;
            row[x] = SDL_MapRGBA(surface->format, 200, 100, 50, alpha);
        }
    }
    return surface;
}

Uint8 Alpha(const SDL_Surface& s, int x, int y) {
    x = std::clamp(x, 0, s.w - 1);  // the edge repeats past the border, as clamping does
    y = std::clamp(y, 0, s.h - 1);
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                               static_cast<std::size_t>(y) * s.pitch)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s.format, &r, &g, &b, &a);
    return a;
}

// What filtering a sample in texel cell (x, y) may read: the 3x3 texels around it.
bool FootprintAll(const SDL_Surface& s, int x, int y, bool opaque) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            Uint8 a = Alpha(s, x + dx, y + dy);
            // A translucent texel fails both modes, so false for one does not mean true for the
            // other.
            if (opaque ? a != 255 : a != 0) {
                return false;
            }
        }
    }
    return true;
}

// Twice the signed area of the triangle o, a, b: zero when the three lie on one line, otherwise
// its sign tells the side of o-a on which b lies. For (0,0), (1,0), (0,1) it is 1. Working in
// double keeps float rounding from making a near miss look like a hit.
double Cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Triangles of the shape that hold the point (on an edge: both sides; points tested are kept
// off edges).
int Coverings(const PictureShape& shape, SDL_FPoint p) {
    int count = 0;
    // Adding to i, not subtracting from the unsigned size, keeps an empty index list from wrapping
    // around.
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        SDL_FPoint a = shape.points[static_cast<std::size_t>(shape.indices[i])];
        SDL_FPoint b = shape.points[static_cast<std::size_t>(shape.indices[i + 1])];
        SDL_FPoint c = shape.points[static_cast<std::size_t>(shape.indices[i + 2])];
        double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
        // The point is outside only if it lies left of one edge and right of another, so the
        // winding of the triangle does not matter. A zero counts as neither sign, which is why a
        // point on a shared edge is counted for both triangles.
        bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        count += negative && positive ? 0 : 1;
    }
    return count;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
};

// The rows of each picture must be equally long. The diagonal's blocks touch only at their
// corners, and the last picture has two patches with empty rows between them.
const std::vector<ShapeCase> kPictures{
    {"blob in a wide margin", {"........", "........", "...##...", "...##...", "........"}},
    {"soft edged disc", {"........", "..+++...", ".+###+..", ".+###+..", "..+++...", "........"}},
    {"two arms", {"#......#", "##....##", ".######.", "..####..", "...##..."}},
    {"diagonal", {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#.."}},
    {"gap between rows", {"..##....", "........", "........", "........", "....##.."}},
};

TEST(PictureShape, CoversEveryTexelFilteringCanShowExactlyOnceAndLeavesOutOnlyTransparency) {
    for (const ShapeCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        SurfacePtr picture = Picture(c.rows, 12);
        PictureShape shape = ShapeOf(*picture);
        // The full rectangle would pass every check below, as it covers each texel once, so the
        // shape must be shown to leave something out.
        EXPECT_LT(shape.area, 0.9) << "the margins are worth leaving out";
        for (int y = 0; y < picture->h; ++y) {
            for (int x = 0; x < picture->w; ++x) {
                // Off the centre by an odd amount, so that no diagonal runs through it.
                SDL_FPoint centre{
                    (static_cast<float>(x) + 0.513f) / static_cast<float>(picture->w),
                    (static_cast<float>(y) + 0.4871f) / static_cast<float>(picture->h)};
                int covered = Coverings(shape, centre);
                ASSERT_LE(covered, 1) << "drawn twice at " << x << "," << y;
                // The test is one-sided: a covered texel may be transparent, but one left out must
                // have nothing visible in the 3x3 texels around it.
                if (covered == 0) {
                    ASSERT_TRUE(FootprintAll(*picture, x, y, false))
                        << "left out but shows something at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PictureShape, NoCornerLiesPartwayAlongAnotherTrianglesEdge) {
    // Otherwise the rasteriser's snapping can leave a crack or draw a pixel twice there.
    for (const ShapeCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        PictureShape shape = ShapeOf(*Picture(c.rows, 12));
        for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            // The modulo closes the triangle, giving the edges 0-1, 1-2 and 2-0.
            for (std::size_t e = 0; e < 3; ++e) {
                SDL_FPoint a = shape.points[static_cast<std::size_t>(shape.indices[i + e])];
                SDL_FPoint b =
                    shape.points[static_cast<std::size_t>(shape.indices[i + (e + 1) % 3])];
                for (SDL_FPoint p : shape.points) {
                    bool between = std::min(a.x, b.x) < p.x && p.x < std::max(a.x, b.x);
                    // Only horizontal edges are checked here. The strict comparisons in between
                    // let an edge's own ends pass, along with other points at the same place.
                    ASSERT_FALSE(Cross(a, b, p) == 0 && between && a.y == b.y)
                        << "corner " << p.x << "," << p.y << " inside an edge";
                }
            }
        }
    }
}

TEST(PictureShape, OpaqueRectanglesHoldOnlySamplesOfOpaqueTexels) {
    for (const ShapeCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        SurfacePtr picture = Picture(c.rows, 12);
        PictureShape shape = ShapeOf(*picture);
        for (const SDL_FRect& r : shape.opaque) {
            // A fraction times the size can land just under the whole number, and truncating would
            // then start one texel too early, so the bounds are rounded. The far bounds are
            // exclusive.
            int x0 = static_cast<int>(std::lround(r.x * static_cast<float>(picture->w)));
            int y0 = static_cast<int>(std::lround(r.y * static_cast<float>(picture->h)));
            int x1 = static_cast<int>(std::lround((r.x + r.w) * static_cast<float>(picture->w)));
            int y1 = static_cast<int>(std::lround((r.y + r.h) * static_cast<float>(picture->h)));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    ASSERT_TRUE(FootprintAll(*picture, x, y, true)) << x << "," << y;
                }
            }
        }
    }
    // The blob's block of 24x24 opaque texels keeps its inside, a texel in from each edge.
    SurfacePtr blob = Picture(kPictures[0].rows, 12);
    PictureShape shape = ShapeOf(*blob);
    ASSERT_FALSE(shape.opaque.empty());
    // The block spans texels 36 to 59 across. Texels 36 and 59 have transparent neighbours, which
    // leaves 37 to 58, or 22.
    EXPECT_FLOAT_EQ(shape.opaque[0].w * static_cast<float>(blob->w), 22);
    EXPECT_FLOAT_EQ(shape.opaque[0].h * static_cast<float>(blob->h), 22);
}

TEST(PictureShape, TransparentPicturesDrawNothingAndSolidOnesTheirWholeRectangle) {
    PictureShape empty = ShapeOf(*Picture({"....", "...."}, 16));
    EXPECT_TRUE(empty.indices.empty());
    EXPECT_TRUE(empty.opaque.empty());

    PictureShape solid = ShapeOf(*Picture({"####", "####"}, 16));
    // Four corners and six indices are two triangles sharing a diagonal, the least that draws a
    // rectangle.
    EXPECT_EQ(solid.points.size(), 4u);
    EXPECT_EQ(solid.indices.size(), 6u);
    ASSERT_EQ(solid.opaque.size(), 1u);
    EXPECT_FLOAT_EQ(solid.opaque[0].w * solid.opaque[0].h, 1) << "the edge repeats past it";

    // A small picture's margin costs less to fill than the triangles that would leave it out.
    PictureShape small = ShapeOf(*Picture({"....", ".##.", "...."}, 3));
    // Six indices again: this 12 x 9 texel picture is drawn as its whole rectangle, margin
    // included.
    EXPECT_EQ(small.indices.size(), 6u);
}

TEST(PictureShape, PlacedOnAQuadItsCornersAreTheQuadsBitForBit) {
    PictureShape solid = ShapeOf(*Picture({"##"}, 16));
    // The last argument is the vertical texture coordinate, not a width.
    auto v = [](float x, float y, float u, float w) {
        return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {u, w}};
    };
    // A rotated, sheared parallelogram with an atlas slot's texture coordinates.
    std::array<SDL_Vertex, 4> corners{v(10.1f, 3.3f, 0.25f, 0.5f), v(40.7f, 13.9f, 0.375f, 0.5f),
                                      v(33.3f, 40.2f, 0.375f, 0.625f),
                                      v(2.7f, 29.6f, 0.25f, 0.625f)};
    std::vector<SDL_Vertex> placed;
    PlaceShape(solid, corners, placed);
    ASSERT_EQ(placed.size(), 4u);
    for (const SDL_Vertex& vertex : placed) {
        bool isCorner = false;
        for (const SDL_Vertex& corner : corners) {
            // Compared with == on purpose, since a tolerance would hide a corner that
            // interpolation left a last bit away from the quad's own. Which corner each point
            // matches is not checked.
            isCorner |= vertex.position.x == corner.position.x &&
                        vertex.position.y == corner.position.y &&
                        vertex.tex_coord.x == corner.tex_coord.x &&
                        vertex.tex_coord.y == corner.tex_coord.y;
        }
        EXPECT_TRUE(isCorner) << vertex.position.x << "," << vertex.position.y;
    }
    // An area of no size at the centre lands where the parallelogram's diagonals cross, the mean
    // of corners 0 and 2: (21.7, 21.75). This point is interpolated, so here a tolerance is right.
    std::array<SDL_FPoint, 4> middle = PlaceArea({0.5f, 0.5f, 0, 0}, corners);
    EXPECT_NEAR(middle[0].x, (10.1f + 33.3f) / 2, 1e-4);
    EXPECT_NEAR(middle[0].y, (3.3f + 40.2f) / 2, 1e-4);
}

}  // namespace
}  // namespace fg

namespace fg {
namespace {

TEST(PictureShapeStrips, NeighbouringRunsShareTheirEdgeAndTheEndsKeepTheAreas) {
    // An area whose edges are not sums a float keeps exactly.
    const SDL_FRect area{0.1f, 0.3f, 0.7f, 0.55f};
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "across");
        // Each cut splits the four strips into a run before it and a run after it. Strips returns
        // a run's top left and bottom right corners; with cut 1 across, the shared edge is near
        // 0.1 + 0.7 / 4 = 0.275.
        for (int cut = 1; cut < 4; ++cut) {
            auto [before0, before1] = Strips(area, 0, cut, 4, down);
            auto [after0, after1] = Strips(area, cut, 4, 4, down);
            // Exact equality matters: edges differing by a last bit could leave a crack or an
            // overlap between the runs.
            EXPECT_EQ(down ? before1.y : before1.x, down ? after0.y : after0.x) << cut;
            EXPECT_EQ(before0.x, area.x);
            EXPECT_EQ(before0.y, area.y);
            EXPECT_EQ(after1.x, area.x + area.w);
            EXPECT_EQ(after1.y, area.y + area.h);
        }
        // A single strip from the middle is a quarter of the area: about 0.175 across or 0.1375
        // down.
        auto [one0, one1] = Strips(area, 1, 2, 4, down);
        float length = down ? one1.y - one0.y : one1.x - one0.x;
        EXPECT_NEAR(length, (down ? area.h : area.w) / 4, 1e-6);
    }
}

// One way of hiding some of the 16 pieces. Bit 5, or 0x0020, is row 1, column 1.
struct PiecesCase {
    const char* name;
    std::uint16_t hidden;  // bit row * 4 + column
};

TEST(PictureShapePieces, CoverTheShownPiecesOnceAndMeetCornerToCorner) {
    const SDL_FRect area{0.1f, 0.3f, 0.7f, 0.55f};
    // Each hex digit is a row, the lowest being row 0, and its lowest bit is column 0. So 0xeee0
    // hides columns 1 to 3 of rows 1 to 3 and leaves the top row and the left column.
    const std::vector<PiecesCase> cases{
        {"nothing hidden", 0x0000},
        {"one piece inside", 0x0020},
        {"the bottom right, an L left", 0xeee0},
        {"a chequer", 0x5a5a},
        {"a middle column", 0x2222},
        {"a cross", 0x6ff6},
        {"all but a corner", 0xfffe},
        {"everything", 0xffff},
    };
    for (const PiecesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Serves only to hold the points and indices, so that Coverings can count on them.
        PictureShape mesh;
        PiecesMesh(area, c.hidden, mesh.points, mesh.indices);
        for (int row = 0; row < kPieces; ++row) {
            for (int column = 0; column < kPieces; ++column) {
                SDL_FRect piece = Piece(area, column, row);
                bool hidden = (c.hidden >> (row * kPieces + column) & 1) != 0;
                // Off the middle by odd amounts, so that no diagonal runs through them.
                for (SDL_FPoint at : {SDL_FPoint{0.513f, 0.4871f}, SDL_FPoint{0.09f, 0.93f},
                                      SDL_FPoint{0.95f, 0.07f}}) {
                    // The offsets are fractions of the piece. Two of the three points lie on
                    // opposite sides of its diagonal from top left to bottom right, so a piece
                    // with only one of those halves drawn is caught.
                    SDL_FPoint p{piece.x + piece.w * at.x, piece.y + piece.h * at.y};
                    EXPECT_EQ(Coverings(mesh, p), hidden ? 0 : 1)
                        << "piece " << column << "," << row;
                }
            }
        }
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            for (std::size_t e = 0; e < 3; ++e) {
                SDL_FPoint a = mesh.points[static_cast<std::size_t>(mesh.indices[i + e])];
                SDL_FPoint b = mesh.points[static_cast<std::size_t>(mesh.indices[i + (e + 1) % 3])];
                for (SDL_FPoint p : mesh.points) {
                    // Unlike the check on whole pictures, this one takes edges in every direction.
                    // A vertical edge has no extent in x, so being strictly between the ends in
                    // either coordinate is enough.
                    bool between = (std::min(a.x, b.x) < p.x && p.x < std::max(a.x, b.x)) ||
                                   (std::min(a.y, b.y) < p.y && p.y < std::max(a.y, b.y));
                    ASSERT_FALSE(Cross(a, b, p) == 0 && between)
                        << "corner " << p.x << "," << p.y << " inside an edge";
                }
            }
        }
    }
}

}  // namespace
}  // namespace fg
