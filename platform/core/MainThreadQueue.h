#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace fg {

// Work handed to the main thread by other threads (network answers). Any thread may Post; the
// world runs what is queued between frames, so listeners and widgets are only ever touched on
// the main thread.
class MainThreadQueue {
  public:
    void Post(std::function<void()> work);
    // Runs everything posted so far, in posting order; work posted meanwhile waits for the next
    // call. Main thread only.
    void RunPending();

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace fg
