/*
 * Runs coroutines against a game clock. An awaiter writes the earliest time and frame for resuming
 * into the promise, and ResumeReady resumes an entry once both are reached. Stopping only marks an
 * entry; its frame is freed later, by Prune or Clear, so a sequence can stop itself while it runs.
 */
#include "platform/core/Coroutine.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace fg {

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    // At time 2.0 in frame 10, waiting 0.5 s needs time 2.5 and at least frame 11; even a zero
    // wait skips to the next frame.
    p.wakeTime = p.clock->time + static_cast<double>(seconds);
    p.wakeFrame = p.clock->frameCount + 1;
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    // Clears any time left by an earlier wait, leaving the frame number as the only condition.
    p.wakeTime = -std::numeric_limits<double>::infinity();
    p.wakeFrame = p.clock->frameCount + 1;
}

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

CoroutineId CoroutineScheduler::Start(Component& owner, Task task) {
    Task::Handle h = task.Release();
    if (!h) {
        // Ids start at 1, so 0 marks an empty task that was never started.
        return 0;
    }
    // Must precede the first resume, since the awaiters read the clock through the promise.
    h.promise().clock = &clock_;
    entries_.push_back({nextId_, &owner, owner.gameObject().weak_from_this(), h});
    CoroutineId id = nextId_++;
    Run(entries_.size() - 1);
    return id;
}

bool CoroutineScheduler::Dead(const Entry& e) const {
    if (e.cancelled || !e.handle || e.handle.done()) {
        return true;
    }
    auto o = e.ownerObject.lock();
    return !o || o->destroyed();
}

void CoroutineScheduler::Run(std::size_t index) {
    // The entry vector may grow while the step runs: refer to it by index only.
    entries_[index].running = true;
    Task::Handle h = entries_[index].handle;
    h.resume();
    entries_[index].running = false;
}

void CoroutineScheduler::Stop(CoroutineId id) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.cancelled = true;
        }
    }
}

void CoroutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (e.owner == &owner) {
            e.cancelled = true;
        }
    }
}

void CoroutineScheduler::ResumeReady() {
    // Sequences started during this pass have already run their first step in Start, so they are
    // left for the next pass.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (Dead(e) || e.running) {
            continue;
        }
        const auto& p = e.handle.promise();
        if (clock_.frameCount >= p.wakeFrame && clock_.time >= p.wakeTime) {
            Run(i);
        }
    }
    Prune();
}

void CoroutineScheduler::Prune() {
    std::erase_if(entries_, [this](Entry& e) {
        if (e.running || !Dead(e)) {
            return false;
        }
        if (e.handle) {
            // A finished coroutine stays suspended at its final point, so its frame must be
            // destroyed explicitly.
            e.handle.destroy();
        }
        return true;
    });
}

void CoroutineScheduler::Clear() {
    // Destroying a frame may run destructors that stop other sequences: take the list first.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries) {
        if (e.handle) {
            e.handle.destroy();
        }
    }
}

}  // namespace fg
