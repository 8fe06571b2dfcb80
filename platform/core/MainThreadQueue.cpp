/*
 * Post appends under the mutex; RunPending swaps the whole list out first, so jobs run unlocked
 * and may post again without deadlock.
 */
#include "platform/core/MainThreadQueue.h"

#include <utility>

namespace fg {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(pending_);
    }
    for (auto& work : ready) {
        work();
    }
}

}  // namespace fg
