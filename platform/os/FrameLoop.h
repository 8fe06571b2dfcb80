#pragma once

#include <functional>

namespace fg {

// Drives a window's frames: `frame` runs once per displayed frame until it returns false, then
// `done` gives the exit code. On the desktop this is a plain loop and returns that code. In the
// browser the page's animation frames call `frame`, so this returns 0 at once and the caller's
// stack is gone long before the last frame: whatever `frame` and `done` use must be on the heap.
// There the exit code goes to the page once `done` has run.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> done);

// Whether the display paces the loop (the browser's animation frames); otherwise the frame
// holds its own rate.
bool FramesPacedByDisplay();

}  // namespace fg
