/*
 * Paints a small interface off screen and reads single pixels back. The scene's widgets go through
 * DrawCanvas to the renderer, and the captured frame shows which of them ended up on top.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/IUiDrawable.h"
#include "platform/ui/Panel.h"
#include "tests/platform/ui/UiTestScene.h"

namespace fg {
namespace {

// Embedded content that paints its rect and remembers where it was asked to draw.
class Swatch : public Component, public IUiDrawable {
  public:
    void AppendUiDrawCommands(std::vector<DrawCommand>& out, Rect pixelRect) override {
        drawnAt = pixelRect;
        DrawCommand fill;
        // The transform places the centre of the fill, not its corner.
        fill.transform = Affine2::Translation(pixelRect.Center());
        fill.size = pixelRect.Size();
        fill.color = Color::Rgb(0x00ff00);
        out.push_back(fill);
    }
    Rect drawnAt;
};

Uint32 PixelAt(SDL_Surface* surface, int x, int y) {
    // The pitch is in bytes and may exceed the width of a row, so the step down is made on a byte
    // pointer; the mask then drops the alpha.
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<Uint32*>(row)[x] & 0xffffff;
}

TEST(DrawCanvas, PaintsWidgetsInHierarchyOrderThroughTheRenderer) {
    auto renderer = Renderer::Offscreen(192, 108, FG_SOURCE_DIR "/assets");
    ASSERT_NE(renderer, nullptr);
    UiTestScene scene;
    scene.canvasObject.GetComponent<Canvas>()->SetScreen({192, 108});  // scale 0.1
    scene.canvasObject.AddComponent<Panel>().color = Color::Rgb(0x0000ff);
    scene.Add<Button>("button", {0, 0, 960, 1080}).color = Color::Rgb(0xff0000);
    GameObject& content = scene.world.CreateObject("content", &scene.canvasObject);
    // Anchored to the bottom right corner: 400 units at scale 0.1 are 40 px, so the rect starts at
    // 192 - 40 = 152 and 108 - 40 = 68.
    UiRectOf(content).Place({1, 1}, {0, 0}, {400, 400});
    Swatch& swatch = content.AddComponent<Swatch>();

    // The capture comes after EndFrame, once the frame is complete.
    renderer->BeginFrame(Color::Rgb(0));
    DrawCanvas(scene.world, *renderer);
    renderer->EndFrame();
    SurfacePtr frame = renderer->CaptureFrame();
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(PixelAt(frame.get(), 20, 50), 0xff0000u);    // the button over the backdrop
    EXPECT_EQ(PixelAt(frame.get(), 120, 20), 0x0000ffu);   // the backdrop
    EXPECT_EQ(PixelAt(frame.get(), 185, 100), 0x00ff00u);  // the embedded content, last
    EXPECT_EQ(swatch.drawnAt, (Rect{152, 68, 40, 40}));
}

}  // namespace
}  // namespace fg
