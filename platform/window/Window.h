#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/input/Input.h"

namespace fg {

// Where a window goes that the player gave no size: as large as `width` x `height`, or smaller
// in the same shape, so that it and its frame (`borders`: top, left, bottom, right) lie inside
// the display's usable area (the desktop without its panels), centred there.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};
SDL_Rect FitToUsableArea(int width, int height, const SDL_Rect& usable, WindowBorders borders);

// The desktop or phone window: creation, fullscreen on F11, and the event pump that fills the
// world's input. Mouse and touch both drive the one primary pointer.
class Window {
  public:
    // Null after a message on stderr when no video device can be opened. With `fitToDisplay`
    // the size is the largest of that shape that fits the display (see FitToUsableArea).
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                        bool fitToDisplay = false);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    SDL_Window* handle() const { return window_; }
    // Drawable size in pixels (differs from the window size on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    bool minimized() const { return minimized_; }
    bool closeRequested() const { return closeRequested_; }
    void ToggleFullscreen();

    // Text typed this frame goes here while an input field has the keyboard; Backspace and
    // Return arrive as '\b' and '\n'.
    std::function<void(const std::string&)> onTextInput;

    // Drains pending events into `input`. While minimised, waits for the next event instead of
    // spinning, so a hidden game costs no power.
    void PumpEvents(Input& input);

  private:
    explicit Window(SDL_Window* window) : window_(window) {}
    // One event into `input`, by its kind.
    void Handle(const SDL_Event& event, Input& input);
    void HandleWindowEvent(const SDL_WindowEvent& event, Input& input);
    void HandleKeyDown(const SDL_KeyboardEvent& event, Input& input);
    void HandleMouseButton(const SDL_MouseButtonEvent& event, Input& input);
    void HandleFinger(const SDL_TouchFingerEvent& event, Input& input);
    void SetPointer(Input& input, float x, float y);

    SDL_Window* window_ = nullptr;
    bool minimized_ = false;
    bool closeRequested_ = false;
    SDL_FingerID primaryFinger_ = 0;
    bool fingerDown_ = false;
};

}  // namespace fg
