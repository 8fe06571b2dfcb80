#include "platform/window/Window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/util/Log.h"

namespace fg {

namespace {

#ifndef __EMSCRIPTEN__
// The usable area of the display the window is on; the display's whole area if it has none.
SDL_Rect UsableArea(SDL_Window* window) {
    int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) {
        SDL_GetDisplayBounds(display, &area);
    }
    return area;
}
#endif

}  // namespace

SDL_Rect FitToUsableArea(int width, int height, const SDL_Rect& usable, WindowBorders borders) {
    int roomX = usable.w - borders.left - borders.right;
    int roomY = usable.h - borders.top - borders.bottom;
    if (width <= 0 || height <= 0 || roomX <= 0 || roomY <= 0) {
        return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    }
    double scale =
        std::min({1.0, static_cast<double>(roomX) / width, static_cast<double>(roomY) / height});
    int w = std::min(roomX, static_cast<int>(width * scale + 0.5));
    int h = std::min(roomY, static_cast<int>(height * scale + 0.5));
    return {usable.x + borders.left + (roomX - w) / 2, usable.y + borders.top + (roomY - h) / 2, w,
            h};
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height,
                                     bool fitToDisplay) {
    // Mesa's software rasteriser (llvmpipe, where there is no GPU) starts a thread per core;
    // handing a frame's tiles to that many costs more processor time than it saves, while two
    // still keep a frame well inside 1/60 s. Mesa reads this when the OpenGL window's screen is
    // made, so before the display opens. Other drivers ignore it; a value already set wins.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error("cannot open the display: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches come as touches only
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The 2D renderer never tests depth or stencil: without them a GL context saves a buffer
    // the size of the window (3.7 MB at 1280x720 in a software GL).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Made for OpenGL from the start: SDL's OpenGL renderer would otherwise make the window
    // again. Where there is no OpenGL at all the window is an ordinary one.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, flags | SDL_WINDOW_OPENGL);
    if (!window) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    }
    if (!window) {
        log::Error("cannot create the window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // In a page the window is the canvas's box, which the page lays out (viewport, safe area):
    // a drawing buffer of any other shape would be stretched into it. SDL follows the box on
    // later resizes itself.
    (void)fitToDisplay;
    double boxWidth = 0;
    double boxHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &boxWidth, &boxHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        boxWidth >= 1 && boxHeight >= 1) {
        SDL_SetWindowSize(window, static_cast<int>(boxWidth), static_cast<int>(boxHeight));
    }
#else
    if (fitToDisplay) {
        // The frame's size is known only once the window exists (0 without a window manager).
        WindowBorders b;
        SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right);
        SDL_Rect place = FitToUsableArea(width, height, UsableArea(window), b);
        SDL_SetWindowSize(window, place.w, place.h);
        SDL_SetWindowPosition(window, place.x, place.y);
    }
#endif
    SDL_SetWindowMinimumSize(window, 480, 270);
    SDL_StopTextInput();
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
    // The window goes before the video subsystem it lives in; the quit pairs with the init in
    // Open.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::pixelWidth() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

void Window::ToggleFullscreen() {
    // The desktop fullscreen value includes SDL's plain fullscreen bit, so either kind counts as
    // full.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::PumpEvents(Input& input) {
    SDL_Event event;
#ifndef __EMSCRIPTEN__
    // A page's thread must not block: the event that shows it again comes only once the frame
    // has returned.
    if (minimized_ && !closeRequested_ && SDL_WaitEvent(&event)) {
        Handle(event, input);
    }
#endif
    while (SDL_PollEvent(&event)) {
        Handle(event, input);
    }
}

void Window::SetPointer(Input& input, float x, float y) {
    // Event coordinates are in window points; drawing works in pixels.
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    // A 1280-point window with 2560 pixels gives 2, so x 100 becomes 200. A zero size falls back
    // to 1 instead of dividing by zero.
    float sx = windowW > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(windowW) : 1;
    float sy = windowH > 0 ? static_cast<float>(pixelHeight()) / static_cast<float>(windowH) : 1;
    input.pointerPosition = {x * sx, y * sy};
}

void Window::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            // A browser tab put in the background is hidden, as a minimized window is.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                event.window.event == SDL_WINDOWEVENT_HIDDEN) {
                minimized_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                       event.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                       event.window.event == SDL_WINDOWEVENT_SHOWN) {
                minimized_ = false;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.pointerHeld) {
                // A button released outside the window would otherwise stay held forever.
                input.pointerHeld = false;
                input.pointerReleased = true;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) {
                break;
            }
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.escapeDown = true;
            } else if (event.key.keysym.sym == SDLK_F11) {
                ToggleFullscreen();
            } else if (event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z &&
                       !SDL_IsTextInputActive()) {
                input.lettersDown |= 1u << (event.key.keysym.sym - SDLK_a);
            } else if (onTextInput && event.key.keysym.sym == SDLK_BACKSPACE) {
                onTextInput("\b");
            } else if (onTextInput && (event.key.keysym.sym == SDLK_RETURN ||
                                       event.key.keysym.sym == SDLK_KP_ENTER)) {
                onTextInput("\n");
            }
            break;
        case SDL_TEXTINPUT:
            if (onTextInput) {
                onTextInput(event.text.text);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                SetPointer(input, static_cast<float>(event.button.x),
                           static_cast<float>(event.button.y));
                input.pointerHeld = true;
                input.pointerPressed = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                SetPointer(input, static_cast<float>(event.button.x),
                           static_cast<float>(event.button.y));
                input.pointerHeld = false;
                input.pointerReleased = true;
            }
            break;
        case SDL_MOUSEMOTION:
            if (!fingerDown_) {
                SetPointer(input, static_cast<float>(event.motion.x),
                           static_cast<float>(event.motion.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer until it lifts; other fingers are ignored.
            if (event.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                primaryFinger_ = event.tfinger.fingerId;
                input.pointerHeld = true;
                input.pointerPressed = true;
            }
            if (!fingerDown_ || event.tfinger.fingerId != primaryFinger_) {
                break;
            }
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            SetPointer(input, event.tfinger.x * static_cast<float>(w),
                       event.tfinger.y * static_cast<float>(h));
            if (event.type == SDL_FINGERUP) {
                fingerDown_ = false;
                input.pointerHeld = false;
                input.pointerReleased = true;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace fg
