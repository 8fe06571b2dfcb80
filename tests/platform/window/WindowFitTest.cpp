/*
 * Checks how a wanted window size is shrunk and centred within a display's usable area, first as
 * plain arithmetic and then on windows that SDL really opens.
 */
#include <gtest/gtest.h>

#include "platform/window/Window.h"

namespace fg {
namespace {

struct FitCase {
    const char* what;
    SDL_Rect usable;
    WindowBorders borders;
    SDL_Rect expected;
};

TEST(WindowFit, TheFirstWindowKeepsItsShapeInsideTheUsableArea) {
    // With the panel and frame, 1024 - 2 - 2 leaves a width of 1020, and 1020 * 720 / 1280 rounds
    // to a height of 574. Of the 736 - 24 - 2 = 710 rows available, 136 stay free, 68 of them
    // above.
    const FitCase cases[] = {
        {"room to spare", {0, 0, 1920, 1080}, {}, {320, 180, 1280, 720}},
        {"a 4:3 screen", {0, 0, 1024, 768}, {}, {0, 96, 1024, 576}},
        {"a panel on top and a frame",
         {0, 32, 1024, 736},
         {24, 2, 2, 2},
         {2, 32 + 24 + 68, 1020, 574}},
        {"a second display to the right", {1920, 0, 1366, 728}, {}, {1920 + 43, 4, 1280, 720}},
        {"a short, wide one", {0, 0, 2560, 600}, {}, {746, 0, 1067, 600}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Rect place = FitToUsableArea(1280, 720, c.usable, c.borders);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
        EXPECT_EQ(place.w, c.expected.w);
        EXPECT_EQ(place.h, c.expected.h);
    }
}

// The test display (SDL's dummy driver) is 1024x768.
TEST(WindowFit, AWindowOpenedToFitIsNoWiderThanTheDisplay) {
    auto fitted = Window::Open("fit test", 1280, 720, true);
    ASSERT_NE(fitted, nullptr);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(fitted->handle(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 576);
    fitted.reset();
    // Without the last argument the requested width is kept, even though it exceeds the display's
    // 1024.
    auto asked = Window::Open("size test", 1280, 720);
    ASSERT_NE(asked, nullptr);
    SDL_GetWindowSize(asked->handle(), &w, &h);
    EXPECT_EQ(w, 1280);
}

}  // namespace
}  // namespace fg
