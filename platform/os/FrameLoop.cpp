/*
 * Runs frames back to back, blocking the caller until one returns false.
 */
#include "platform/os/FrameLoop.h"

#include <utility>

namespace fg {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> done) {
    while (frame()) {
    }
    return done();
}

bool FramesPacedByDisplay() {
    return false;
}

}  // namespace fg
