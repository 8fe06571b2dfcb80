#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace fg::server {

// Runs the requests that need the database on threads of their own, each with a deadline, so
// that a database that stops answering costs the serving threads nothing and every such request
// its deadline at most. A call's `late` runs at its deadline whatever became of the call: the
// caller makes it a no-op once answered. A call still waiting at its deadline is dropped; one
// that is running then finishes in the background (a stalled database holds its thread).
class StoreCalls {
  public:
    using Clock = std::chrono::steady_clock;

    StoreCalls(std::size_t threads, std::chrono::milliseconds deadline, std::size_t maxWaiting);
    ~StoreCalls();
    StoreCalls(const StoreCalls&) = delete;
    StoreCalls& operator=(const StoreCalls&) = delete;

    // `urgent` calls (health checks) go ahead of the waiting ones. With `maxWaiting` calls
    // waiting already, `late` runs at once instead.
    void Run(std::function<void()> work, std::function<void()> late, bool urgent = false);
    // Only the deadline, for work that waits elsewhere (a score post for its commit).
    void AwaitElsewhere(std::function<void()> late);
    // Returns once no call waits or runs. Alarms still set ring no more once this is destroyed.
    void Drain();
    std::chrono::milliseconds deadline() const { return deadline_; }

  private:
    struct Waiting {
        Clock::time_point deadline;
        std::function<void()> work;
    };
    struct Alarm {
        Clock::time_point deadline;
        std::function<void()> late;
        bool operator>(const Alarm& other) const { return deadline > other.deadline; }
    };
    void Work();
    void Watch();

    const std::chrono::milliseconds deadline_;
    const std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_, alarmed_, idle_;
    std::size_t running_ = 0;
    std::deque<Waiting> waiting_;
    std::priority_queue<Alarm, std::vector<Alarm>, std::greater<>> alarms_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::thread watchdog_;
};

}  // namespace fg::server
