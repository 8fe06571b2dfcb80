#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// The browser build's standard library has coroutines only under their pre-standard names.
#if __has_include(<coroutine>)
#include <coroutine>
namespace fg::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace fg::coro
#else
#include <experimental/coroutine>
namespace fg::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace fg::coro
#endif

namespace fg {

struct Time;
class GameObject;
class Component;

using CoroutineId = std::uint64_t;

// The return type of a timed sequence: `Task Blink() { co_await WaitSeconds(0.5f); ... }`.
class Task {
  public:
    struct promise_type {
        const Time* clock = nullptr;
        double wakeTime = -std::numeric_limits<double>::infinity();
        long wakeFrame = 0;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Task(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Waits `seconds` of scaled game time; resumes at the first frame at which that much has passed,
// and never in the frame that started the wait.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Runs the world's timed sequences between frames, in the order they were started.
class CoroutineScheduler {
  public:
    explicit CoroutineScheduler(const Time& clock) : clock_(clock) {}
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
    ~CoroutineScheduler();

    CoroutineId Start(Component& owner, Task task);
    void Stop(CoroutineId id);
    void StopAll(const Component& owner);
    // Resumes every sequence whose wait is over.
    void ResumeReady();
    // Frees the sequences of destroyed owners and stopped ones; safe only between steps.
    void Prune();
    void Clear();
    std::size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        CoroutineId id;
        Component* owner;
        std::weak_ptr<GameObject> ownerObject;
        Task::Handle handle;
        bool cancelled = false;
        bool running = false;
    };
    bool Dead(const Entry& e) const;
    void Run(std::size_t index);

    const Time& clock_;
    std::vector<Entry> entries_;
    CoroutineId nextId_ = 1;
};

}  // namespace fg
