/*
 * Sizes parallel jobs where worker threads read files without the main thread.
 */
#include "platform/os/WorkerThreads.h"

#include <algorithm>
#include <thread>

namespace fg {

unsigned WorkerThreads(unsigned cap) {
    // Cap 0 would invert clamp's bounds; an unknown core count, 0, gives 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(cap, 1u));
}

bool WorkerFileReadsWaitForMainThread() {
    return false;
}

}  // namespace fg
