#include "platform/os/WorkerThreads.h"

#include <algorithm>
#include <thread>

namespace fg {

namespace {

// The raster prefetch and the texture cache may each run this many at once, beside the raster
// writers, the sound and the HTTP worker: cmake/Web.cmake's pool holds them all.
constexpr unsigned kMostPerJob = 4;

}  // namespace

unsigned WorkerThreads(unsigned cap) {
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::clamp(cap, 1u, kMostPerJob));
}

bool WorkerFileReadsWaitForMainThread() {
    return true;  // the file system is the page's, on its main thread
}

}  // namespace fg
