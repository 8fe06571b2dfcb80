/*
 * Loads the showcase scene without a window and tests it in two ways. The first test taps buttons
 * at their place on the screen and follows the hero's animation and skin. The second draws the
 * world and then the canvas into an offscreen picture, saves it as a PNG and samples the pixels
 * read back from the file.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/render/DrawWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawCanvas.h"
#include "platform/ui/Label.h"
#include "scenes/ShowcaseScene.h"
#include "tests/support/Tap.h"

namespace fg {
namespace {

const std::string kAssets = std::string(FG_SOURCE_DIR) + "/assets";

class ShowcaseScene : public ::testing::Test {
  protected:
    ShowcaseScene() {
        // The skeleton cache and the screen size are set before the scene is loaded, so that its
        // builder finds both.
        world.services().skeletons = &skeletons;
        world.SetScreenSize({960, 540});
        world.RegisterScene("EngineShowcase", BuildShowcaseScene);
        world.LoadScene("EngineShowcase");
        world.Step(1.0f / 60);
    }

    // Takes a path below the canvas and taps the middle of the button's screen rectangle, so the
    // button's position and its interactable state count, as they would for a player.
    void Tap(const std::string& buttonPath) {
        GameObject* button = world.FindByName("Canvas")->FindChild(buttonPath);
        ASSERT_NE(button, nullptr) << buttonPath;
        Rect r = button->GetComponent<Button>()->ScreenRect();
        test::TapCentre(world, r);
    }

    // The path must lead to an object with a Label; nothing is checked before it is read.
    std::string Text(const std::string& labelPath) {
        return world.FindByName("Canvas")->FindChild(labelPath)->GetComponent<Label>()->text;
    }

    // Declared before the world, which keeps a pointer to it, so the cache is destroyed after the
    // world.
    SkeletonDataCache skeletons{kAssets};
    World world;
};

TEST_F(ShowcaseScene, ButtonsPlayTheOneShotAndChangeTheSkin) {
    auto* hero = world.FindByName("Hero")->GetComponent<SkeletonAnimation>();
    EXPECT_EQ(hero->state().currentAnimationName(), "idle1");

    Tap("Widgets/Throw");
    EXPECT_EQ(hero->state().currentAnimationName(), "attack1");
    // The duration is in seconds and the cast cuts off the fraction, so two frames are added to
    // get past the end: 0.99 s gives 59 + 2 = 61 frames.
    world.RunFrames(static_cast<int>(hero->state().duration() * 60) + 2);
    EXPECT_EQ(Text("Widgets/Completions"), "One-shots completed: 1");
    EXPECT_EQ(hero->state().currentAnimationName(), "idle1");

    Tap("Widgets/Locked");  // not interactable: nothing may happen
    Tap("Widgets/Next skin");
    EXPECT_EQ(hero->skeleton().skinName(), "ib_cat");
}

TEST_F(ShowcaseScene, RendersHeadlessToAPng) {
    auto renderer = Renderer::Offscreen(960, 540, kAssets);
    ASSERT_NE(renderer, nullptr);
    // Magenta marks what nothing was drawn over; the sampling below counts the pixels that still
    // have it.
    renderer->BeginFrame(Color::Rgb(0xff00ff));
    EXPECT_TRUE(DrawWorld(*renderer, world));
    DrawCanvas(world, *renderer);
    renderer->EndFrame();
    auto file = std::filesystem::temp_directory_path() / "floeguard-showcase-test.png";
    ASSERT_TRUE(renderer->SavePng(file.string()));

    SDL_Surface* image = IMG_Load(file.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // A fixed format of four bytes a pixel makes the Uint32 access below valid whatever format the
    // PNG was loaded in. The conversion returns a new surface, so the loaded one can be freed at
    // once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    ASSERT_NE(rgba, nullptr);
    // The backdrop covers the clear colour everywhere, and the art gives a rich picture.
    std::set<Uint32> colours;
    int clearPixels = 0;
    auto* pixels = static_cast<Uint32*>(rgba->pixels);
    // Every third pixel each way is enough: 320 by 180 samples for a 960 by 540 picture.
    for (int y = 0; y < rgba->h; y += 3) {
        for (int x = 0; x < rgba->w; x += 3) {
            // The pitch is the length of a row in bytes, padding included, so it is divided by 4
            // to count pixels. With a pitch of 3840, row 3 starts at pixel 2880.
            Uint32 p = pixels[y * rgba->pitch / 4 + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, rgba->format, &r, &g, &b, &a);
            clearPixels += (r == 255 && g == 0 && b == 255) ? 1 : 0;
            colours.insert(p);
        }
    }
    SDL_FreeSurface(rgba);
    std::filesystem::remove(file);
    EXPECT_EQ(clearPixels, 0);
    EXPECT_GT(colours.size(), 500u);
}

}  // namespace
}  // namespace fg
