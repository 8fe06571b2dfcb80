#include "platform/os/FrameLoop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace fg {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> done;
};

void Step(void* state) {
    auto* loop = static_cast<Loop*>(state);
    if (loop->frame()) {
        return;
    }
    emscripten_cancel_main_loop();
    int code = 0;
    {
        // Whatever the loop kept alive goes before the exit, which unwinds no C++ frames.
        std::unique_ptr<Loop> finished(loop);
        code = finished->done();
    }
    // The page learns the game has ended (its onExit), as a process's parent would.
    emscripten_force_exit(code);
}

}  // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<int()> done) {
    // Every animation frame (fps 0), returning at once rather than unwinding the caller.
    emscripten_set_main_loop_arg(Step, new Loop{std::move(frame), std::move(done)}, 0, 0);
    return 0;
}

bool FramesPacedByDisplay() {
    return true;
}

}  // namespace fg
