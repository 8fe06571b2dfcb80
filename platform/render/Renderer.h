#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawCommand.h"
#include "platform/render/FontCache.h"
#include "platform/render/GeometryBatch.h"
#include "platform/render/OcclusionGrid.h"
#include "platform/render/Rect.h"
#include "platform/render/RichText.h"
#include "platform/render/SdlHandles.h"
#include "platform/render/StillLayer.h"
#include "platform/render/TextureCache.h"

namespace fg {

// Text placed in the world; it sorts with sprites by sortingOrder and depth.
struct WorldText {
    Vec2 position;     // centre of the text box, world units
    float width = 0;   // box width that `align` works in, world units
    float emSize = 1;  // font size, world units
    TextAlign align = TextAlign::Center;
    Color color;
    FontWeight weight = FontWeight::Bold;
    int sortingOrder = 0;
    float depth = 0;
    bool rich = true;
};

// Draws a frame of quads with SDL_Renderer, either into a window or into an offscreen surface.
// A frame is BeginFrame, any number of Draw* calls that only queue, then EndFrame, which draws
// world quads sorted by (sortingOrder, depth, submission) and then the interface in submission
// order. In window mode call Present afterwards; capture before presenting.
class Renderer {
  public:
    // Accelerated with vsync, falling back to software. Null (after a message) on failure.
    static std::unique_ptr<Renderer> ForWindow(SDL_Window* window, std::string assetRoot);
    // Software rendering into a width x height surface; needs no window or video driver.
    static std::unique_ptr<Renderer> Offscreen(int width, int height, std::string assetRoot);

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    Vec2 OutputSize() const;
    TextureCache& Textures() { return textures_; }
    FontCache& Fonts() { return fonts_; }

    void BeginFrame(Color clear);
    // World quad: `command.transform` maps the local quad (y up) to world units. An empty
    // picture draws plain colour; one that can't be loaded draws a magenta placeholder.
    void Draw(const DrawCommand& command, const Camera& camera);
    // Interface quad: `command.transform` maps to pixels, y down; pivot is measured from the
    // picture's top-left. sortingOrder and depth are ignored: the interface keeps call order.
    // With `localYUp` the quad is laid out y up, as world quads are, and the transform carries
    // the flip to the screen (skeletons drawn inside panels).
    void DrawScreen(const DrawCommand& command, bool localYUp = false);
    // Interface rectangle in pixels, optionally with rounded corners.
    void FillRect(Rect rect, Color color, float cornerRadius = 0);
    // Interface text laid out in `rect`: aligned horizontally by `align`, centred vertically,
    // with `wrap` broken into lines between words to stay inside the rect's width.
    void DrawText(std::string_view text, float sizePx, Rect rect, TextAlign align, Color color,
                  bool rich = true, FontWeight weight = FontWeight::Bold, bool wrap = false);
    void DrawWorldText(std::string_view text, const WorldText& style, const Camera& camera);
    void EndFrame();
    void Present();
    // BeginFrame, `queue` (the Draw* calls), EndFrame. A frame that needs pictures not
    // rasterised yet is queued once to learn which, they are rasterised together on worker
    // threads, and it is queued again: it waits for the slowest picture, not for all in turn.
    void DrawFrame(Color clear, const std::function<void()>& queue);

    // Size of text drawn at `sizePx`, wrapped at `wrapWidthPx` when above 0; {0,0} without a
    // font.
    Vec2 MeasureText(std::string_view text, float sizePx, bool rich = true,
                     FontWeight weight = FontWeight::Bold, float wrapWidthPx = 0);
    // Largest size in [minPx, maxPx] at which the text fits inside `box` (wrapped at its width
    // with `wrap`).
    int FitFontSize(std::string_view text, Vec2 box, int minPx, int maxPx, bool rich = true,
                    FontWeight weight = FontWeight::Bold, bool wrap = false);

    // What the last EndFrame drew.
    const FrameStats& LastFrameStats() const { return lastStats_; }

    // Copy of what has been drawn so far (ARGB8888); null after a message on failure.
    SurfacePtr CaptureFrame();
    // Writes the current frame as PNG; false after a message on stderr on failure.
    bool SavePng(const std::string& path);

  private:
    struct WorldQuad {
        SDL_Texture* texture;
        std::array<SDL_Vertex, 4> corners;
        const PictureShape* shape;  // drawn in place of the whole quad; null: the quad
        int sortingOrder;
        float depth;
        bool still;
        std::uint64_t hiddenBands = 0;  // the shape's bands (the first 64) painted over later
        // Of a shape of one band partly painted over: which of its pieces are (see PiecesMesh).
        std::uint16_t hiddenPieces = 0;
    };
    struct ScreenShape {
        SDL_Texture* texture;
        int firstVertex;
        int vertexCount;
        int firstIndex;
        int indexCount;
    };
    struct Fill {
        SDL_Texture* texture;  // null: plain colour
        SDL_FRect uv;          // the picture's corners in the texture
        Color color;
        const PictureShape* shape = nullptr;
    };
    struct TextFonts {
        Font* regular = nullptr;
        Font* bold = nullptr;  // the face <b> switches to; null when it is missing
        float scale = 1;       // asked size over the whole-pixel font size
    };
    struct GlyphQuad {
        SDL_Texture* texture;
        Rect rect;
        SDL_FRect uv;
        SDL_Color color;
    };

    // Consecutive still world quads, drawn from `layer` when it has their picture.
    struct StillRun {
        std::size_t begin;
        std::size_t end;
        StillLayer* layer;
        bool cached;
    };

    Renderer(SurfacePtr target, RendererPtr renderer, std::string assetRoot);
    std::vector<StillRun> PrepareStillRuns();
    void DrawWorldQuads(std::size_t begin, std::size_t end);
    // Marks what of each world quad opaque world pictures drawn after it paint over.
    void FindHidden(const std::vector<StillRun>& runs);
    Fill FillFor(const DrawCommand& command, const Affine2& toScreen);
    TextFonts FontsFor(FontWeight weight, float sizePx);
    void QueueScreen(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                     std::span<const int> indices);
    // The quad's picture as its shape, or the whole quad without one.
    void AddQuad(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& corners,
                 const PictureShape* shape, std::uint64_t hiddenBands = 0);
    // The pieces of a one-band shape that are not painted over.
    void AddPieces(const WorldQuad& quad);
    // Which pieces of the quad's one band the occlusion grid hides, when leaving them out
    // spares more fills than the extra triangles cost.
    void FindHiddenPieces(WorldQuad& quad);
    std::vector<GlyphQuad> LayoutGlyphs(std::string_view text, float sizePx, Rect box,
                                        TextAlign align, Color color, bool rich, FontWeight weight,
                                        bool wrap = false);

    SurfacePtr target_;  // offscreen only; outlives the renderer drawing into it
    RendererPtr renderer_;
    TextureCache textures_;
    FontCache fonts_;
    GeometryBatch batch_;
    std::vector<WorldQuad> worldQuads_;
    std::vector<ScreenShape> screenShapes_;
    std::vector<SDL_Vertex> screenVertices_;
    std::vector<int> screenIndices_;
    std::vector<SDL_Vertex> placed_;       // a shape's vertices on its quad, reused
    std::vector<int> shown_;               // the indices of a shape's bands left to draw
    std::vector<SDL_FPoint> piecePoints_;  // the pieces of a band left to draw, reused
    std::vector<int> pieceIndices_;
    OcclusionGrid occlusion_;
    bool accelerated_ = false;             // shapes and hidden parts left out (see the constructor)
    bool stillPictures_ = false;           // still runs drawn from pictures: a software rasteriser
    std::vector<StillLayer> stillLayers_;  // by the still run's place in the frame
    SDL_Color clear_{0, 0, 0, 255};
    FrameStats lastStats_;
};

}  // namespace fg
