/*
 * Tests drawing from single commands up to a whole World, by reading pixels and counters back from
 * a 64x64 offscreen renderer. The fixture's Render puts a list of commands through one frame and
 * captures it. The DrawList tests cover the way there: CollectDrawCommands turns the components of
 * a World into sorted commands, and DrawWorld draws a World through its main camera. The fixture
 * picture quadrants.svg has another colour in each quarter, so a flip, a crop or a misplaced quad
 * shows in the colour of a single pixel.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

// Adjacent string literals are joined by the compiler, so FG_SOURCE_DIR has to be defined as a
// quoted string.
const std::string kFixtures = FG_SOURCE_DIR "/tests/fixtures";

using Rgba = std::array<int, 4>;

// The pitch counts bytes, so the row is found through a byte pointer before x counts whole pixels.
// The surface must have four bytes per pixel and x, y must lie inside it, with 0,0 at the top
// left.
Rgba PixelAt(SDL_Surface* surface, int x, int y) {
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 pixel = reinterpret_cast<Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

void ExpectNear(Rgba got, Rgba want) {
    // Compares red, green and blue but not alpha. The tolerance of 2 absorbs rounding in blending
    // and sampling: half of 255 is 127.5 and may be stored as 127 or 128.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i], want[i], 2)
            << "channel " << i << " of " << got[0] << "," << got[1] << "," << got[2];
    }
}

// A 64x64 offscreen frame on black; the camera shows 2x2 world units, 32 pixels per unit.
class RendererTest : public testing::Test {
  protected:
    std::unique_ptr<Renderer> renderer_ = Renderer::Offscreen(64, 64, kFixtures);
    // The world's origin falls on pixel 32,32 and y points up, so a point at 0.5, 0.5 lands 16
    // pixels to the right of the centre and 16 above it.
    Camera camera_{{64, 64}, 1};

    // The order of drawing is settled over the whole frame and not by each Draw call, so the frame
    // is captured only after EndFrame.
    SurfacePtr Render(const std::vector<DrawCommand>& commands) {
        renderer_->BeginFrame({0, 0, 0, 1});
        for (const DrawCommand& c : commands) {
            renderer_->Draw(c, camera_);
        }
        renderer_->EndFrame();
        return renderer_->CaptureFrame();
    }
};

// An empty picture name asks for plain colour. The quad stays at the origin, so the default 1x1
// size covers pixels 16 to 48 on both axes.
DrawCommand Quad(std::string picture, Color color, Vec2 size = {1, 1}) {
    DrawCommand c;
    c.picture = std::move(picture);
    c.color = color;
    c.size = size;
    return c;
}

TEST_F(RendererTest, OneQuadColoursTheCentre) {
    ASSERT_NE(renderer_, nullptr);
    EXPECT_EQ(renderer_->OutputSize(), (Vec2{64, 64}));
    struct Case {
        const char* name;
        DrawCommand command;
        Rgba centre;
    };
    // Colours are scaled by 255, so 0.2, 0.6 and 0.8 give 51, 153 and 204. Pixel 32,32 of the
    // tinted picture lies in its white bottom right quarter, which the red tint turns red. A
    // missing or broken picture shows magenta, and the green tint given with the missing one does
    // not change that.
    const std::vector<Case> cases{
        {"plain colour", Quad("", {0.2f, 0.6f, 0.8f, 1}), {51, 153, 204, 255}},
        {"half transparent over black", Quad("", {1, 1, 1, 0.5f}), {128, 128, 128, 255}},
        {"tinted picture", Quad("quadrants.svg", {1, 0, 0, 1}, {0.5f, 0.5f}), {255, 0, 0, 255}},
        {"missing picture", Quad("art/missing.svg", {0, 1, 0, 1}), {255, 0, 255, 255}},
        {"broken picture", Quad("broken.svg", Color::White()), {255, 0, 255, 255}},
        {"invisible", Quad("", {1, 1, 1, 0}), {0, 0, 0, 255}},
    };
    test::LogCapture quiet;  // the placeholders' messages
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr frame = Render({c.command});
        ASSERT_NE(frame, nullptr);
        ExpectNear(PixelAt(frame.get(), 32, 32), c.centre);
        ExpectNear(PixelAt(frame.get(), 2, 2), {0, 0, 0, 255});  // outside the unit quad
    }
}

TEST_F(RendererTest, PicturesKeepTheirOrientationAndFillCropsFromTheRight) {
    ASSERT_NE(renderer_, nullptr);
    // 2x1 units: the picture spans the frame's width, rows 16..48.
    DrawCommand full = Quad("quadrants.svg", Color::White(), {2, 1});
    SurfacePtr frame = Render({full});
    ASSERT_NE(frame, nullptr);
    ExpectNear(PixelAt(frame.get(), 16, 24), {255, 0, 0, 255});      // top left
    ExpectNear(PixelAt(frame.get(), 48, 24), {0, 255, 0, 255});      // top right
    ExpectNear(PixelAt(frame.get(), 16, 40), {0, 0, 255, 255});      // bottom left
    ExpectNear(PixelAt(frame.get(), 48, 40), {255, 255, 255, 255});  // bottom right
    ExpectNear(PixelAt(frame.get(), 32, 8), {0, 0, 0, 255});         // above it

    DrawCommand half = full;
    // Half the fill keeps columns 0 to 31 and cuts the picture without squeezing it. A squeezed
    // one would have its green quarter begin at column 16, where red is expected.
    half.fillAmount = 0.5f;
    frame = Render({half});
    ExpectNear(PixelAt(frame.get(), 16, 24), {255, 0, 0, 255});
    ExpectNear(PixelAt(frame.get(), 48, 24), {0, 0, 0, 255});
}

TEST_F(RendererTest, LaterSortingOrderAndDepthDrawOnTop) {
    ASSERT_NE(renderer_, nullptr);
    DrawCommand red = Quad("", {1, 0, 0, 1});
    DrawCommand blue = Quad("", {0, 0, 1, 1});
    // The sorting order outranks the order of submission: without it blue, submitted second, would
    // cover red.
    red.sortingOrder = 2;
    SurfacePtr frame = Render({red, blue});  // submitted first, drawn last
    ExpectNear(PixelAt(frame.get(), 32, 32), {255, 0, 0, 255});
    // With equal sorting orders the depth decides, and the larger value is drawn later, here 5
    // over 0.
    red.sortingOrder = 0;
    red.depth = 5;
    frame = Render({red, blue});
    ExpectNear(PixelAt(frame.get(), 32, 32), {255, 0, 0, 255});
    red.depth = 0;
    frame = Render({red, blue});  // a tie keeps submission order
    ExpectNear(PixelAt(frame.get(), 32, 32), {0, 0, 255, 255});
}

// Neighbours in drawing order whose pictures share an atlas page are one draw call; anything
// else between them (plain colour, a picture of its own texture) splits the run, and the
// drawing order is never changed to join them.
TEST_F(RendererTest, NeighboursFromOneAtlasPageAreOneDrawCall) {
    ASSERT_NE(renderer_, nullptr);
    DrawCommand small = Quad("quadrants.svg", Color::White(), {0.5f, 0.25f});  // a 16 px raster
    DrawCommand other = Quad("quadrants.svg", Color::White(), {1.5f, 0.75f});  // 48 px, same page
    DrawCommand plain = Quad("", {0, 0, 1, 1});
    DrawCommand large = Quad("quadrants.svg", Color::White(), {10, 5});  // 320 px: its own
    struct Case {
        const char* name;
        std::vector<DrawCommand> commands;
        int drawCalls;
    };
    // Sorting moves it behind the other two, which gives plain, other, laterSmall. The plain quad
    // is one call and the two pictures, now side by side, are the second.
    DrawCommand laterSmall = small;
    laterSmall.sortingOrder = 1;
    const std::vector<Case> cases{
        {"two pictures of one page", {small, other}, 1},
        {"many of one page", {small, other, small, other, small}, 1},
        {"plain colour between", {small, plain, other}, 3},
        {"a large picture between", {small, large, other}, 3},
        {"made neighbours by sorting", {laterSmall, plain, other}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Render(c.commands);  // the first frame rasterises
        Render(c.commands);
        // The counters are those of the second frame, when the rasters are already in place.
        EXPECT_EQ(renderer_->LastFrameStats().drawCalls, c.drawCalls);
    }
}

TEST_F(RendererTest, SavesTheFrameAsPng) {
    ASSERT_NE(renderer_, nullptr);
    renderer_->BeginFrame({0, 0, 0, 1});
    renderer_->Draw(Quad("", {0, 1, 0, 1}), camera_);
    renderer_->EndFrame();
    std::string file = (std::filesystem::temp_directory_path() /
                        ("fg-shot-" + std::to_string(::getpid()) + ".png"))
                           .string();
    ASSERT_TRUE(renderer_->SavePng(file));
    SurfacePtr loaded(IMG_Load(file.c_str()));
    // Removed before the checks, so a failing one does not leave the file behind.
    std::filesystem::remove(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 64);
    ExpectNear(PixelAt(loaded.get(), 32, 32), {0, 255, 0, 255});

    // A path that cannot be written must give false and a message that names it.
    test::LogCapture log;
    EXPECT_FALSE(renderer_->SavePng("/no/such/folder/shot.png"));
    EXPECT_TRUE(log.Contains("/no/such/folder/shot.png")) << log.Text();
}

TEST_F(RendererTest, QuicksandMonospaceDigitsAdvanceSevenTenthsOfAnEm) {
    ASSERT_NE(renderer_, nullptr);
    Vec2 timer = renderer_->MeasureText("<mspace=.7em>0123</mspace>", 40);
    ASSERT_GT(timer.y, 0) << "the Quicksand faces are missing";
    // Four digits, each 0.7 em wide at size 40, make 4 * 28 = 112 pixels.
    EXPECT_FLOAT_EQ(timer.x, 4 * 0.7f * 40);
    // The narrow 1 and the wide 8 must take the same room, or a running timer would shift as its
    // digits change. The tag is not closed here and holds to the end of the text.
    EXPECT_EQ(renderer_->MeasureText("<mspace=.7em>11:11", 40),
              renderer_->MeasureText("<mspace=.7em>88:88", 40));
    EXPECT_GT(renderer_->MeasureText("<b>Wave</b>", 40, true, FontWeight::Regular).x,
              renderer_->MeasureText("Wave", 40, true, FontWeight::Regular).x);
    EXPECT_EQ(renderer_->MeasureText("<wave>", 40), renderer_->MeasureText("<wave>", 40, false));

    // Text draws ink in its colour inside its box.
    renderer_->BeginFrame({0, 0, 0, 1});
    // The colour passed for the text is white, so green ink can only come from the tag.
    renderer_->DrawText("<color=#00ff00>\xe2\x96\xa0\xe2\x96\xa0\xe2\x96\xa0</color>", 40,
                        {0, 0, 64, 64}, TextAlign::Center, Color::White());
    renderer_->EndFrame();
    SurfacePtr frame = renderer_->CaptureFrame();
    int inked = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Rgba p = PixelAt(frame.get(), x, y);
            // Adds 1 for each clearly green pixel. The limits accept softened glyph edges but
            // refuse white, whose red and blue are high too.
            inked += p[1] > 128 && p[0] < 64 && p[2] < 64;
        }
    }
    EXPECT_GT(inked, 0);
}

// A drawable of our own, as the skeleton runtime and the interface will be.
class TwoQuads : public Component, public IDrawable {
  public:
    void AppendDrawCommands(std::vector<DrawCommand>& out) const override {
        for (const char* picture : {"first", "second"}) {
            // emplace_back returns a reference to the new element, which may be used only until
            // the next one is added, as the vector can move its contents.
            DrawCommand& c = out.emplace_back(Quad(picture, Color::White()));
            // Both quads take the object's id as their depth, which sorts them among the sprites
            // by creation. Their own depths are equal, so they keep the order in which they are
            // appended.
            c.depth = static_cast<float>(gameObject().id());
        }
    }
};

TEST(DrawList, CollectsActiveEnabledDrawablesInDrawingOrder) {
    World world;
    // The return type auto& hands back the component itself. A plain auto would try to return a
    // copy, and the calls made on it below would not reach the world.
    auto sprite = [&](const char* name, int order, GameObject* parent = nullptr) -> auto& {
        GameObject& o = world.CreateObject(name, parent);
        return o.AddComponent<SpriteRenderer>(std::string(name), Vec2{1, 1}, order);
    };
    SpriteRenderer& front = sprite("front", 1);
    sprite("back", 0);
    // The child does not take over its parent's sorting order of 1: with its own 0 it is drawn
    // before front.
    sprite("child", 0, &front.gameObject());
    // Switches off the whole object, while the next line disables only the component. Either is
    // enough to keep a sprite out of the list.
    sprite("hidden", 0).gameObject().SetActive(false);
    sprite("disabled", 0).SetEnabled(false);
    sprite("", 0);  // no picture: nothing to draw
    GameObject& custom = world.CreateObject("custom");
    custom.AddComponent<TwoQuads>();
    sprite("late", -1);

    std::vector<std::string> pictures;
    for (const DrawCommand& c : CollectDrawCommands(world)) {
        pictures.push_back(c.picture);
    }
    // Order, then creation within an order; one drawer's quads keep their own order.
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"late", "back", "child", "first", "second", "front"}));
}

TEST(DrawList, SpritesDrawThroughTheMainCameraWithPivotAndFlip) {
    auto renderer = Renderer::Offscreen(64, 64, kFixtures);
    ASSERT_NE(renderer, nullptr);
    World world;
    EXPECT_FALSE(DrawWorld(*renderer, world));  // no camera yet

    GameObject& cameraObject = world.CreateObject("Camera");
    // The viewport given here is replaced when DrawWorld runs: the check after the frame expects
    // the renderer's 64x64.
    cameraObject.AddComponent<CameraComponent>(Vec2{640, 480}, 1.0f);
    cameraObject.SetPosition({10, 0, -10});  // followed when drawing, not only each frame
    GameObject& flag = world.CreateObject("Flag");
    flag.SetPosition({9, -0.5f, 0});
    auto& sprite = flag.AddComponent<SpriteRenderer>("quadrants.svg", Vec2{2, 1});
    sprite.SetPivot({0, 0});  // its bottom-left corner at the object
    sprite.SetFlipX(true);    // mirrored about the pivot: it now extends to the left
    // The camera at x = 10 shows 9 to 11. Mirrored about its pivot at 11, the two units wide
    // sprite reaches back to 9 and fills the frame's width. In height it spans -0.5 to 0.5, which
    // is rows 16 to 48.
    flag.SetPosition({11, -0.5f, 0});

    renderer->BeginFrame({0, 0, 0, 1});
    ASSERT_TRUE(DrawWorld(*renderer, world));
    renderer->EndFrame();
    EXPECT_EQ(world.mainCamera()->viewportSize, (Vec2{64, 64}));
    SurfacePtr frame = renderer->CaptureFrame();
    ASSERT_NE(frame, nullptr);
    ExpectNear(PixelAt(frame.get(), 16, 24), {0, 255, 0, 255});      // top right, mirrored
    ExpectNear(PixelAt(frame.get(), 48, 24), {255, 0, 0, 255});      // top left
    ExpectNear(PixelAt(frame.get(), 16, 40), {255, 255, 255, 255});  // bottom right
    ExpectNear(PixelAt(frame.get(), 48, 40), {0, 0, 255, 255});      // bottom left
}

}  // namespace
}  // namespace fg
