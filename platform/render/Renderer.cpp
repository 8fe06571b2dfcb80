/*
 * Turns queued draw calls into SDL geometry, holding a frame's work back until its end so it can
 * be sorted and trimmed. World quads are mapped to screen corners when queued, then sorted, split
 * into runs of still quads, checked from front to back for what later pictures paint over, and
 * handed to a shared batch. Interface shapes go into flat vertex and index arrays and are drawn
 * after the world in call order. Text takes either route as one textured quad per glyph. Scratch
 * vectors are shared between the steps, so their contents last only until the next shape is
 * placed.
 */
#include "platform/render/Renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/os/FreedMemory.h"
#include "platform/render/SoftwareRasteriser.h"
#include "platform/util/Log.h"

namespace fg {
namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2. This fits corners given in the
// order top-left, top-right, bottom-right, bottom-left, as QuadCorners and RectCorners do; another
// order would fold the quad.
constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 0, 2, 3};
// FillFor takes only the red, green and blue from here; the alpha comes from the command, so a
// placeholder fades as its picture would.
constexpr Color kPlaceholderColor{1, 0, 1, 1};
// What a triangle costs a software rasteriser, as pixels filled: a picture drawn as one band
// and partly painted over is drawn as the pieces left only when they spare more than that.
constexpr double kTriangleCost = 100;

// Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255. The clamp comes first because casting a float outside the byte's range is
// undefined.
Uint8 ToByte(float channel) {
    return static_cast<Uint8>(Clamp01(channel) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

SDL_Vertex Vertex(Vec2 p, SDL_Color color, float u, float v) {
    return {{p.x, p.y}, color, {u, v}};
}

// The command's quad, cropped by fillAmount from the left, mapped through `toScreen`, showing
// the picture that `uv` frames in its texture. `yUp` says whether the picture's top is at the
// larger local y (world) or the smaller (screen).
std::array<SDL_Vertex, 4> QuadCorners(const DrawCommand& command, const Affine2& toScreen, bool yUp,
                                      SDL_Color color, SDL_FRect uv) {
    // The same fraction shortens the quad and its u range, so the picture is cut off rather than
    // squeezed. With width 100, pivot 0.5 and fill 0.25 the quad runs from -50 to -25 and shows
    // the left quarter of `uv`.
    float fill = Clamp01(command.fillAmount);
    float left = -command.pivot.x * command.size.x;
    float right = left + command.size.x * fill;
    float low = -command.pivot.y * command.size.y;
    float high = low + command.size.y;
    // v0 is the picture's top row in both layouts, so only the local y that goes with it changes;
    // the corner order stays the same.
    float top = yUp ? high : low;
    float bottom = yUp ? low : high;
    float u0 = uv.x, u1 = uv.x + uv.w * fill, v0 = uv.y, v1 = uv.y + uv.h;
    return {Vertex(toScreen.Apply({left, top}), color, u0, v0),
            Vertex(toScreen.Apply({right, top}), color, u1, v0),
            Vertex(toScreen.Apply({right, bottom}), color, u1, v1),
            Vertex(toScreen.Apply({left, bottom}), color, u0, v1)};
}

// The lengths of the quad's two edges after the transform, so a rotated quad reports the same size
// as an upright one. fillAmount is left out on purpose of the sum: a bar asks for the same picture
// size however full it is.
Vec2 DrawnSize(const DrawCommand& command, const Affine2& toScreen) {
    return {toScreen.ApplyVector({command.size.x, 0}).Length(),
            toScreen.ApplyVector({0, command.size.y}).Length()};
}

bool Visible(const DrawCommand& command) {
    return command.fillAmount > 0 && command.color.a > 0;
}

std::array<SDL_Vertex, 4> RectCorners(Rect r, SDL_Color color, SDL_FRect uv = {0, 0, 1, 1}) {
    float u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    return {Vertex({r.x, r.y}, color, uv.x, uv.y), Vertex({r.x + r.w, r.y}, color, u1, uv.y),
            Vertex({r.x + r.w, r.y + r.h}, color, u1, v1),
            Vertex({r.x, r.y + r.h}, color, uv.x, v1)};
}

}  // namespace

// Tries the accelerated renderer first and the software one second. Each failure is logged before
// the next SDL call, which could replace the text SDL_GetError returns.
std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, std::string assetRoot) {
    RendererPtr renderer(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) {
        log::Warn("render: no accelerated renderer ({}), drawing in software", SDL_GetError());
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        log::Error("render: cannot create a renderer for the window: {}", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it. The null target marks a
    // renderer that draws into a window.
    return std::unique_ptr<Renderer>(
        new Renderer(nullptr, std::move(renderer), std::move(assetRoot)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, std::string assetRoot) {
    SurfacePtr target(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!target) {
        log::Error("render: cannot create a {}x{} offscreen surface: {}", width, height,
                   SDL_GetError());
        return nullptr;
    }
    RendererPtr renderer(SDL_CreateSoftwareRenderer(target.get()));
    if (!renderer) {
        log::Error("render: cannot create the offscreen renderer: {}", SDL_GetError());
        return nullptr;
    }
    // SDL's software renderer draws into the surface without owning it, so the surface moves into
    // the Renderer as well. Moving the handle leaves the surface at the same address, and the
    // renderer's pointer to it stays good.
    return std::unique_ptr<Renderer>(
        new Renderer(std::move(target), std::move(renderer), std::move(assetRoot)));
}

// Members are initialised in the order they are declared, so renderer_ must stay declared ahead of
// the caches and the batch that are given its pointer. Destruction runs the other way, which ends
// them before the SDL renderer goes.
Renderer::Renderer(SurfacePtr target, RendererPtr renderer, std::string assetRoot)
    : target_(std::move(target)),
      renderer_(std::move(renderer)),
      textures_(renderer_.get(), assetRoot),
      fonts_(renderer_.get(), assetRoot),
      batch_(renderer_.get()) {
    // Still pictures, shapes and leaving out what is painted over save fill rate, which only a
    // rasteriser behind an accelerated renderer spends frame after frame. SDL's software
    // blitter only draws single frames here (screenshots, tests); it rounds later blends
    // differently once a target texture has been drawn into, and it copies a whole quad as a
    // rectangle but samples other triangles its own way (reading past the texture on some).
    SDL_RendererInfo info{};
    // If SDL can't describe the renderer it counts as not accelerated, which turns off shapes,
    // hidden-part removal and still pictures together.
    accelerated_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                   (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    // A still picture is made with a read-back of the frame, cheap in a software rasteriser's
    // memory but a pipeline stall and a 10 MB copy on a GPU, whose fills are cheap anyway.
    stillPictures_ = accelerated_ && RasterisesInSoftware(info);
    // Untextured geometry (rectangles, placeholders) blends with the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() = default;

// Pixels of the render output, which can differ from the window's size on high-density displays.
// The zeros remain if SDL fails to fill them in.
Vec2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::BeginFrame(Color clear) {
    // EndFrame empties these queues too; emptying them here lets DrawFrame throw away its first
    // pass by beginning the frame again.
    worldQuads_.clear();
    screenShapes_.clear();
    screenVertices_.clear();
    screenIndices_.clear();
    clear_ = ToSdl(clear);  // cleared in EndFrame unless pictures cover every pixel
}

// Decides what a quad is painted with: plain colour without a picture, the placeholder when the
// cache has no texture, else the texture tinted by the command's colour. The size on screen goes
// to the cache, so the transform must already lead to pixels.
Renderer::Fill Renderer::FillFor(const DrawCommand& command, const Affine2& toScreen) {
    if (command.picture.empty()) {
        return {nullptr, {0, 0, 1, 1}, command.color};
    }
    PictureTexture picture = textures_.Get(command.picture, DrawnSize(command, toScreen));
    if (picture.texture == nullptr) {
        return {nullptr,
                {0, 0, 1, 1},
                {kPlaceholderColor.r, kPlaceholderColor.g, kPlaceholderColor.b, command.color.a}};
    }
    // A bar cropped by fillAmount shows part of the picture: its whole quad is drawn.
    return {picture.texture, picture.uv, command.color,
            accelerated_ && command.fillAmount >= 1 ? picture.shape : nullptr};
}

void Renderer::Draw(const DrawCommand& command, const Camera& camera) {
    if (!Visible(command)) {
        return;
    }
    // Applied from right to left: the command's transform takes the quad to world units, then the
    // camera takes it to pixels.
    Affine2 toScreen = camera.WorldToScreenMatrix() * command.transform;
    Fill fill = FillFor(command, toScreen);
    // The corners are final pixels, so EndFrame needs no camera and one frame may mix several.
    // Texture and shape are kept as bare pointers and must stay valid until EndFrame has drawn
    // them.
    worldQuads_.push_back({fill.texture,
                           QuadCorners(command, toScreen, true, ToSdl(fill.color), fill.uv),
                           fill.shape, command.sortingOrder, command.depth, command.still});
}

void Renderer::DrawScreen(const DrawCommand& command, bool localYUp) {
    if (!Visible(command)) {
        return;
    }
    Fill fill = FillFor(command, command.transform);
    auto corners = QuadCorners(command, command.transform, localYUp, ToSdl(fill.color), fill.uv);
    if (fill.shape != nullptr) {
        // The shape can be placed at once because nothing is left out of interface pictures. World
        // quads keep only the shape pointer, since what is hidden is known only after sorting.
        // QueueScreen copies the vertices, so placed_ is free for the next call.
        placed_.clear();
        PlaceShape(*fill.shape, corners, placed_);
        QueueScreen(fill.texture, placed_, fill.shape->indices);
    } else {
        QueueScreen(fill.texture, corners, kQuadIndices);
    }
}

void Renderer::QueueScreen(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                           std::span<const int> indices) {
    // The start positions are read before the arrays grow. Indices stay relative to the shape's
    // own first vertex: a second rectangle is stored with firstVertex 4 and firstIndex 6, yet its
    // indices still run from 0 to 3.
    screenShapes_.push_back(
        {texture, static_cast<int>(screenVertices_.size()), static_cast<int>(vertices.size()),
         static_cast<int>(screenIndices_.size()), static_cast<int>(indices.size())});
    screenVertices_.insert(screenVertices_.end(), vertices.begin(), vertices.end());
    screenIndices_.insert(screenIndices_.end(), indices.begin(), indices.end());
}

void Renderer::FillRect(Rect rect, Color color, float cornerRadius) {
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) {
        return;
    }
    SDL_Color c = ToSdl(color);
    // Half the shorter side is the limit, or opposite arcs would overlap: a 100x20 bar asked for
    // radius 50 gets 10 and so has round ends. Below half a pixel, negative values included, it is
    // drawn as a plain rectangle.
    float radius = std::min(cornerRadius, std::min(rect.w, rect.h) * 0.5f);
    if (radius < 0.5f) {
        QueueScreen(nullptr, RectCorners(rect, c), kQuadIndices);
        return;
    }
    // A fan from the centre around the outline; the shape is convex so the fan covers it.
    int segments = std::clamp(static_cast<int>(radius / 2), 3, 16);
    std::vector<SDL_Vertex> vertices{Vertex(rect.Center(), c, 0, 0)};
    // Listed in the order the angle sweeps with y down: bottom-right, bottom-left, top-left,
    // top-right. Corner 0 covers 0 to 90 degrees, from pointing right to pointing down, so the
    // outline goes round once without crossing itself.
    const std::array<Vec2, 4> arcCentres{Vec2{rect.x + rect.w - radius, rect.y + rect.h - radius},
                                         Vec2{rect.x + radius, rect.y + rect.h - radius},
                                         Vec2{rect.x + radius, rect.y + radius},
                                         Vec2{rect.x + rect.w - radius, rect.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of an arc are included, and the straight sides come from joining the end of
        // one arc to the start of the next. Radius 10 gives 5 segments, so 6 points a corner and
        // 24 around the outline.
        for (int i = 0; i <= segments; ++i) {
            float angle = (static_cast<float>(corner) + static_cast<float>(i) / segments) *
                          std::numbers::pi_v<float> * 0.5f;
            Vec2 p = arcCentres[corner] + Vec2{std::cos(angle), std::sin(angle)} * radius;
            vertices.push_back(Vertex(p, c, 0, 0));
        }
    }
    std::vector<int> indices;
    int outline = static_cast<int>(vertices.size()) - 1;
    for (int i = 0; i < outline; ++i) {
        // Vertex 0 is the centre, so outline points start at 1. The remainder closes the fan: with
        // 24 outline points the last triangle is 0, 24, 1.
        indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % outline});
    }
    QueueScreen(nullptr, vertices, indices);
}

std::vector<Renderer::GlyphQuad> Renderer::LayoutGlyphs(std::string_view text, float sizePx,
                                                        Rect box, TextAlign align, Color color,
                                                        bool rich, FontWeight weight, bool wrap) {
    // Layout is done in the pixels of a whole-size font and then scaled. For size 20.4 the font is
    // 20 and the scale 1.02, so a box 204 wide is laid out as 200, and positions and glyph sizes
    // are multiplied back by 1.02.
    TextFonts fonts = FontsFor(weight, sizePx);
    if (fonts.regular == nullptr || color.a <= 0) {
        return {};
    }
    TextLayout layout =
        LayoutText(text, *fonts.regular, color, align, box.w / fonts.scale, rich, fonts.bold, wrap);
    float scale = fonts.scale;
    // A block taller than the box sticks out equally above and below it.
    float top = box.y + (box.h - layout.height * scale) * 0.5f;
    std::vector<GlyphQuad> quads;
    quads.reserve(layout.glyphs.size());
    for (const PlacedGlyph& placed : layout.glyphs) {
        Font& face = placed.bold && fonts.bold != nullptr ? *fonts.bold : *fonts.regular;
        const Font::Glyph& glyph = face.Rendered(placed.codepoint);
        // A glyph without a texture draws nothing; the others keep their places because the layout
        // has already set them.
        if (!glyph.texture) {
            continue;
        }
        float x = box.x + (placed.x + glyph.offsetX) * scale;
        float y = top + static_cast<float>(placed.line) * layout.lineHeight * scale;
        // The exact comparison is enough: a whole-number size is divided by the same number in
        // FontsFor, which gives exactly 1.
        if (scale == 1) {
            // Whole pixels keep unscaled glyph bitmaps crisp.
            x = std::round(x);
            y = std::round(y);
        }
        quads.push_back({glyph.texture,
                         {x, y, static_cast<float>(glyph.width) * scale,
                          static_cast<float>(glyph.height) * scale},
                         glyph.uv,
                         ToSdl(placed.color)});
    }
    return quads;
}

void Renderer::DrawText(std::string_view text, float sizePx, Rect rect, TextAlign align,
                        Color color, bool rich, FontWeight weight, bool wrap) {
    for (const GlyphQuad& quad :
         LayoutGlyphs(text, sizePx, rect, align, color, rich, weight, wrap)) {
        QueueScreen(quad.texture, RectCorners(quad.rect, quad.color, quad.uv), kQuadIndices);
    }
}

// Position and size are turned into pixels before layout, so the font is picked for the size seen
// on screen. The glyph quads are axis-aligned there, so the text stays upright.
void Renderer::DrawWorldText(std::string_view text, const WorldText& style, const Camera& camera) {
    float ppu = camera.PixelsPerUnit();
    Vec2 centre = camera.WorldToScreen(style.position);
    float widthPx = style.width * ppu;
    float sizePx = style.emSize * ppu;
    // Height 0 around the centre: LayoutGlyphs centres the text block vertically on it.
    Rect box{centre.x - widthPx * 0.5f, centre.y, widthPx, 0};
    // `wrap` is left at false: the box width only serves the alignment, and long text runs past
    // it.
    for (const GlyphQuad& quad :
         LayoutGlyphs(text, sizePx, box, style.align, style.color, style.rich, style.weight)) {
        // Without a shape a glyph can be hidden by later pictures but never hides anything itself.
        // Since it isn't still, text sorted between still quads splits them into two runs.
        worldQuads_.push_back({quad.texture, RectCorners(quad.rect, quad.color, quad.uv), nullptr,
                               style.sortingOrder, style.depth, false});
    }
}

// Needs worldQuads_ already sorted, since a run is a stretch of neighbours in drawing order.
// Still, still, moving, still gives the runs [0, 2) and [3, 4), and a run is paired with a layer
// by its place among the runs.
std::vector<Renderer::StillRun> Renderer::PrepareStillRuns() {
    std::vector<StillRun> runs;
    std::vector<StillLayer::Quad> quads;
    for (std::size_t i = 0; i < worldQuads_.size();) {
        if (!worldQuads_[i].still) {
            ++i;
            continue;
        }
        std::size_t end = i;
        quads.clear();
        while (end < worldQuads_.size() && worldQuads_[end].still) {
            quads.push_back({worldQuads_[end].texture, worldQuads_[end].corners});
            ++end;
        }
        if (stillLayers_.size() <= runs.size()) {
            stillLayers_.resize(runs.size() + 1);
        }
        StillLayer& layer = stillLayers_[runs.size()];
        runs.push_back(
            {i, end, &layer, stillPictures_ && layer.Prepare(renderer_.get(), quads, batch_)});
        i = end;
    }
    stillLayers_.resize(runs.size());
    return runs;
}

// Without a shape the quad is drawn whole or not at all, so any set bit in hiddenBands drops it.
// With one, the bits pick single bands to leave out.
void Renderer::AddQuad(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& corners,
                       const PictureShape* shape, std::uint64_t hiddenBands) {
    if (shape == nullptr) {
        if (hiddenBands == 0) {
            batch_.Add(texture, corners, kQuadIndices);
        }
        return;
    }
    placed_.clear();
    PlaceShape(*shape, corners, placed_);
    if (hiddenBands == 0) {
        batch_.Add(texture, placed_, shape->indices);
        return;
    }
    // All the shape's vertices are passed on and only the indices are thinned out, so the index
    // values need no renumbering. With three bands and hiddenBands of binary 101, just the middle
    // band's indices are copied.
    shown_.clear();
    for (std::size_t b = 0; b < shape->bands.size(); ++b) {
        // The mask has 64 bits and shifting by 64 or more is undefined, so later bands skip the
        // test and are drawn.
        if (b < 64 && (hiddenBands >> b & 1) != 0) {
            continue;
        }
        const PictureShape::Band& band = shape->bands[b];
        auto first = shape->indices.begin() + band.firstIndex;
        shown_.insert(shown_.end(), first, first + band.indexCount);
    }
    batch_.Add(texture, placed_, shown_);
}

// Only for quads FindHiddenPieces has marked, which have exactly one band. The mesh is made in the
// picture's own coordinates from the same area and mask as when it was weighed up, then placed on
// the quad's corners.
void Renderer::AddPieces(const WorldQuad& quad) {
    piecePoints_.clear();
    pieceIndices_.clear();
    PiecesMesh(quad.shape->bands[0].area, quad.hiddenPieces, piecePoints_, pieceIndices_);
    placed_.clear();
    PlacePoints(piecePoints_, quad.corners, placed_);
    batch_.Add(quad.texture, placed_, pieceIndices_);
}

void Renderer::DrawWorldQuads(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const WorldQuad& quad = worldQuads_[i];
        // hiddenPieces is set only when the single band is not wholly hidden, so hiddenBands is 0
        // then and nothing is lost by not looking at it.
        if (quad.hiddenPieces != 0) {
            AddPieces(quad);
        } else {
            AddQuad(quad.texture, quad.corners, quad.shape, quad.hiddenBands);
        }
    }
}

// Cuts the band into kPieces by kPieces parts and asks the occlusion grid about each. The quad is
// marked only if the cut pays; otherwise hiddenPieces stays 0 and the band is drawn whole.
void Renderer::FindHiddenPieces(WorldQuad& quad) {
    SDL_FRect area = quad.shape->bands[0].area;
    // The pieces' corners on screen, where the drawn pieces' corners land.
    std::array<std::array<SDL_FPoint, kPieces + 1>, kPieces + 1> grid;
    for (int j = 0; j <= kPieces; ++j) {
        float t = Strips(area, j, j, kPieces, true)[0].y;
        for (int i = 0; i <= kPieces; ++i) {
            grid[j][i] = PlacePoint({Strips(area, i, i, kPieces, false)[0].x, t}, quad.corners);
        }
    }
    const std::array<SDL_FPoint, 4> band{grid[0][0], grid[0][kPieces], grid[kPieces][kPieces],
                                         grid[kPieces][0]};
    std::uint16_t hidden = 0;
    int hiddenCount = 0;
    for (int row = 0; row < kPieces; ++row) {
        for (int column = 0; column < kPieces; ++column) {
            if (occlusion_.Hides({grid[row][column], grid[row][column + 1],
                                  grid[row + 1][column + 1], grid[row + 1][column]})) {
                // Bits run row by row. The mask is 16 bits wide, so kPieces can't go above 4
                // without widening it here and in WorldQuad.
                hidden |= static_cast<std::uint16_t>(1 << (row * kPieces + column));
                ++hiddenCount;
            }
        }
    }
    if (hiddenCount == 0) {
        return;
    }
    piecePoints_.clear();
    pieceIndices_.clear();
    PiecesMesh(area, hidden, piecePoints_, pieceIndices_);
    // The cross product of the two edges leaving the band's first corner, which is its area in
    // pixels even when rotated. The sign depends on the winding, so a mirrored quad needs the
    // fabs.
    double pixels = std::fabs((static_cast<double>(band[1].x) - band[0].x) *
                                  (static_cast<double>(band[3].y) - band[0].y) -
                              (static_cast<double>(band[1].y) - band[0].y) *
                                  (static_cast<double>(band[3].x) - band[0].x));
    double spared = pixels * hiddenCount / (kPieces * kPieces);
    // The whole band would take two triangles anyway, so only those beyond two count as cost.
    double extraTriangles = static_cast<double>(pieceIndices_.size()) / 3 - 2;
    // A 200x100 band with a quarter hidden spares 5000 pixels; if its mesh takes 24 triangles, the
    // 22 extra cost 2200, so it is cut. A 60x60 band spares just 900 for the same mesh and is
    // drawn whole.
    if (spared > extraTriangles * kTriangleCost) {
        quad.hiddenPieces = hidden;
    }
}

// Goes from the last quad drawn to the first, so the grid holds only what is painted after the
// quad being tested. Interface shapes are not entered, so a picture beneath a panel is still
// drawn.
void Renderer::FindHidden(const std::vector<StillRun>& runs) {
    Vec2 output = OutputSize();
    occlusion_.Reset(static_cast<int>(output.x), static_cast<int>(output.y));
    auto points = [](const std::array<SDL_Vertex, 4>& corners) {
        return std::array<SDL_FPoint, 4>{corners[0].position, corners[1].position,
                                         corners[2].position, corners[3].position};
    };
    std::size_t run = runs.size();
    for (std::size_t i = worldQuads_.size(); i-- > 0;) {
        // Runs are in ascending order and i only falls, so one cursor is enough: it stops at the
        // last run starting at or before i. The check of that run's end below tells whether i lies
        // inside it or in the gap after it.
        while (run > 0 && runs[run - 1].begin > i) {
            --run;
        }
        if (run > 0 && runs[run - 1].cached && i < runs[run - 1].end) {
            continue;  // drawn as its still picture, which is neither hidden nor hides
        }
        WorldQuad& quad = worldQuads_[i];
        quad.hiddenBands = 0;
        quad.hiddenPieces = 0;
        if (quad.shape == nullptr) {
            // All bits or none, which is how AddQuad reads the mask of a quad without a shape.
            quad.hiddenBands = occlusion_.Hides(points(quad.corners)) ? ~std::uint64_t{0} : 0;
            continue;
        }
        const std::vector<PictureShape::Band>& bands = quad.shape->bands;
        // A shape without bands must not count as hidden, though the loop below finds nothing
        // visible in it.
        bool allHidden = !bands.empty();
        for (std::size_t b = 0; b < bands.size() && b < 64; ++b) {
            if (occlusion_.Hides(PlaceArea(bands[b].area, quad.corners))) {
                quad.hiddenBands |= std::uint64_t{1} << b;
            } else {
                allHidden = false;
            }
        }
        // With several bands, leaving out whole ones is the only saving; cutting into pieces is
        // for a single band that is at least partly seen.
        if (bands.size() == 1 && !allHidden) {
            FindHiddenPieces(quad);
        }
        // Full vertex alpha blends the opaque texels over what lies beneath exactly as a copy.
        if (allHidden || quad.texture == nullptr || quad.corners[0].color.a != 255) {
            continue;
        }
        // Entered only after the quad's own tests, or it would hide itself. Looking at corner 0's
        // alpha is enough because QuadCorners gives the four corners one colour.
        for (const SDL_FRect& opaque : quad.shape->opaque) {
            occlusion_.Cover(PlaceArea(opaque, quad.corners));
        }
    }
}

void Renderer::EndFrame() {
    // The lowest sortingOrder, then the lowest depth, is drawn first and ends up beneath. The sort
    // must be stable so that equal quads keep their submission order, and it must come before the
    // run and hidden-part steps, which store positions in this vector.
    std::stable_sort(worldQuads_.begin(), worldQuads_.end(),
                     [](const WorldQuad& a, const WorldQuad& b) {
                         if (a.sortingOrder != b.sortingOrder) {
                             return a.sortingOrder < b.sortingOrder;
                         }
                         return a.depth < b.depth;
                     });
    Vec2 output = OutputSize();
    Rect screen{0, 0, output.x, output.y};
    batch_.SetBounds(screen);
    // Pictures are made before anything of this frame is queued: making one switches targets.
    std::vector<StillRun> runs = PrepareStillRuns();
    batch_.TakeStats();  // the pictures' own making is counted once, not as frame work
    // Comes after the still runs are prepared because quads drawn from a still picture are passed
    // over.
    if (accelerated_) {
        FindHidden(runs);
    }
    // A picture's opaque rows hide whatever was drawn before it: that is drawn only above them.
    // coverTop[k] is the first row that the pictures from run k on cover.
    std::vector<int> coverTop(runs.size() + 1, static_cast<int>(output.y));
    // Filled from the back so that an entry includes the runs after it. On an output 1080 high,
    // with run 0 opaque from row 300 and run 1 from row 700, it becomes {300, 700, 1080}: what
    // precedes run 0 is drawn in rows 0 to 299, and run 0 itself in rows 0 to 699.
    for (std::size_t k = runs.size(); k-- > 0;) {
        coverTop[k] = std::min(coverTop[k + 1],
                               runs[k].cached ? runs[k].layer->OpaqueTop() : coverTop[k + 1]);
    }
    if (coverTop[0] > 0) {  // else a picture's opaque rows cover the whole output
        SDL_SetRenderDrawColor(renderer_.get(), clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(renderer_.get());
    }
    // Runs `draw` limited to the first `rows` rows: without a clip when that is the whole output,
    // not at all when it is none.
    auto above = [&](int rows, auto draw) {
        if (rows >= static_cast<int>(output.y)) {
            draw();
            return;
        }
        if (rows <= 0) {
            return;
        }
        // Geometry waits in the batch, while the clip acts at the moment it is drawn. Flushing
        // before setting the clip and again before lifting it keeps earlier quads from being cut
        // and these from escaping it.
        batch_.Flush();
        SDL_Rect clip{0, 0, static_cast<int>(output.x), rows};
        SDL_RenderSetClipRect(renderer_.get(), &clip);
        batch_.SetBounds({0, 0, output.x, static_cast<float>(rows)});
        draw();
        batch_.Flush();
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        batch_.SetBounds(screen);
    };
    std::size_t next = 0;
    // Alternates between the quads before a run and the run itself, so the sorted order is kept. A
    // run is limited by the runs after it, hence k + 1: its own opaque rows must not cut it off.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const StillRun& run = runs[k];
        above(coverTop[k], [&] { DrawWorldQuads(next, run.begin); });
        above(coverTop[k + 1], [&] {
            if (run.cached) {
                run.layer->Draw(batch_);
            } else {
                DrawWorldQuads(run.begin, run.end);
            }
        });
        next = run.end;
    }
    // Quads after the last run, or the whole list when there are no still runs. No later picture
    // covers them, so they need no clip.
    DrawWorldQuads(next, worldQuads_.size());
    for (const ScreenShape& shape : screenShapes_) {
        batch_.Add(shape.texture,
                   std::span(screenVertices_).subspan(shape.firstVertex, shape.vertexCount),
                   std::span(screenIndices_).subspan(shape.firstIndex, shape.indexCount));
    }
    // Sends out what the batch still holds, so the frame is complete before it is presented or
    // captured.
    batch_.Flush();
    lastStats_ = batch_.TakeStats();
    worldQuads_.clear();
    screenShapes_.clear();
    screenVertices_.clear();
    screenIndices_.clear();
}

// `queue` may run twice for one frame, so it must queue the same things both times and not advance
// animation or other state.
void Renderer::DrawFrame(Color clear, const std::function<void()>& queue) {
    textures_.BeginGathering();
    BeginFrame(clear);
    queue();
    bool rasterised = textures_.RasteriseGathered() > 0;
    if (rasterised) {
        // The first pass chose its textures before the rasters were made, so its quads are dropped
        // and queued afresh. When nothing had to be rasterised, the first pass is drawn as it is.
        BeginFrame(clear);
        queue();
    }
    EndFrame();
    if (rasterised) {
        // The rasters are textures now; what held them was freed, much of it on workers.
        ReturnFreedMemory();
    }
}

void Renderer::Present() {
    SDL_RenderPresent(renderer_.get());
}

Renderer::TextFonts Renderer::FontsFor(FontWeight weight, float sizePx) {
    // Size 20.4 becomes font size 20 with scale 1.02. Anything that rounds to 0, such as 0.4,
    // returns no fonts, which callers detect by a null `regular`; this also keeps the division
    // below from dividing by zero.
    int fontPx = static_cast<int>(std::lround(sizePx));
    if (fontPx <= 0) {
        return {};
    }
    Font* regular = fonts_.Get(weight, fontPx);
    Font* bold = weight == FontWeight::Bold ? regular : fonts_.Get(FontWeight::Bold, fontPx);
    // The font exists at whole pixel sizes; its layout is scaled to the exact size asked for.
    return {regular, bold, sizePx / static_cast<float>(fontPx)};
}

Vec2 Renderer::MeasureText(std::string_view text, float sizePx, bool rich, FontWeight weight,
                           float wrapWidthPx) {
    TextFonts fonts = FontsFor(weight, sizePx);
    if (fonts.regular == nullptr) {
        return {};
    }
    // Measured in the font's whole-size pixels: the wrap width is divided by the scale and the
    // result multiplied by it, as LayoutGlyphs does, so measured and drawn text agree. A width of
    // 0 stays 0 and means no wrapping. The fg:: is needed because the member of the same name
    // hides the free function.
    return fg::MeasureText(text, *fonts.regular, rich, fonts.bold, wrapWidthPx / fonts.scale) *
           fonts.scale;
}

int Renderer::FitFontSize(std::string_view text, Vec2 box, int minPx, int maxPx, bool rich,
                          FontWeight weight, bool wrap) {
    // The search works on whole sizes, where the scale is 1, so the measured size needs no
    // correction. A size without a font is reported as nullopt rather than as an empty text that
    // would seem to fit.
    return fg::FitFontSize(box, minPx, maxPx, [&](int sizePx) -> std::optional<Vec2> {
        TextFonts fonts = FontsFor(weight, static_cast<float>(sizePx));
        if (fonts.regular == nullptr) {
            return std::nullopt;
        }
        return fg::MeasureText(text, *fonts.regular, rich, fonts.bold, wrap ? box.x : 0);
    });
}

SurfacePtr Renderer::CaptureFrame() {
    Vec2 size = OutputSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // The read is skipped when the surface could not be made, so the message below reports
    // whichever step failed. The surface's own pitch is passed because its rows may be padded.
    if (!frame || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       frame->pixels, frame->pitch) != 0) {
        log::Error("render: cannot read back the {}x{} frame: {}", w, h, SDL_GetError());
        return nullptr;
    }
    return frame;
}

bool Renderer::SavePng(const std::string& path) {
    SurfacePtr frame = CaptureFrame();
    if (!frame) {
        return false;
    }
    // IMG_SavePNG returns 0 on success, and SDL_image reports its errors through SDL_GetError.
    if (IMG_SavePNG(frame.get(), path.c_str()) != 0) {
        log::Error("render: cannot save screenshot {}: {}", path, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace fg
