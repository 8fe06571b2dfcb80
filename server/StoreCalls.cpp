/*
 * Runs database calls on worker threads while one watchdog thread rings their deadlines. Run files
 * each accepted call twice under one mutex, its work in the queue and its `late` among the alarms,
 * and finishing the work does not remove the alarm. Both callbacks run with the mutex released and
 * may overlap, so the caller must settle which of them answers.
 */
#include "server/StoreCalls.h"

#include <algorithm>

namespace fg::server {

StoreCalls::StoreCalls(std::size_t threads, std::chrono::milliseconds deadline,
                       std::size_t maxWaiting)
    : deadline_(deadline), maxWaiting_(maxWaiting) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i)
        threads_.emplace_back([this] { Work(); });
    watchdog_ = std::thread([this] { Watch(); });
}

StoreCalls::~StoreCalls() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a thread between its check and its wait cannot miss the
        // wake-up. Workers still empty the queue before they return; the watchdog leaves its
        // remaining alarms unrung.
        stopping_ = true;
    }
    wake_.notify_all();
    alarmed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    watchdog_.join();
}

void StoreCalls::Run(std::function<void()> work, std::function<void()> late, bool urgent) {
    Clock::time_point deadline = Clock::now() + deadline_;
    {
        std::unique_lock lock(mutex_);
        // Counts waiting calls only, not running ones, and urgent calls are refused too. `late`
        // then runs on the caller's own thread.
        if (waiting_.size() >= maxWaiting_) {
            lock.unlock();
            late();
            return;
        }
        if (urgent)
            waiting_.push_front({deadline, std::move(work)});
        else
            waiting_.push_back({deadline, std::move(work)});
        // The watchdog sleeps until the earliest alarm, so only an earlier one need wake it: with
        // 1000 ms on top, 1010 ms does not.
        bool earliest = alarms_.empty() || deadline < alarms_.top().deadline;
        alarms_.push({deadline, std::move(late)});
        if (earliest)
            alarmed_.notify_one();
    }
    wake_.notify_one();
}

void StoreCalls::AwaitElsewhere(std::function<void()> late) {
    Clock::time_point deadline = Clock::now() + deadline_;
    std::lock_guard lock(mutex_);
    bool earliest = alarms_.empty() || deadline < alarms_.top().deadline;
    alarms_.push({deadline, std::move(late)});
    if (earliest)
        alarmed_.notify_one();
}

void StoreCalls::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        Waiting call = std::move(waiting_.front());
        waiting_.pop_front();
        // Answered by its alarm already: doing the work now would only load the database.
        if (Clock::now() >= call.deadline) {
            // A dropped call may have been the last one Drain was waiting for, and it never
            // reaches the check below.
            if (running_ == 0 && waiting_.empty())
                idle_.notify_all();
            continue;
        }
        // Counted before the lock is released, so Drain cannot find the call neither waiting nor
        // running.
        ++running_;
        lock.unlock();
        call.work();
        lock.lock();
        if (--running_ == 0 && waiting_.empty())
            idle_.notify_all();
    }
}

void StoreCalls::Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0 && waiting_.empty(); });
}

void StoreCalls::Watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        if (alarms_.empty()) {
            alarmed_.wait(lock);
            continue;
        }
        // A copy: a call added while this waits may move the queue's storage.
        if (Clock::time_point next = alarms_.top().deadline; Clock::now() < next) {
            alarmed_.wait_until(lock, next);
            continue;
        }
        // top() is const, hence the cast. Moving `late` out leaves the deadline intact, which is
        // all that pop compares.
        std::function<void()> late = std::move(const_cast<Alarm&>(alarms_.top()).late);
        alarms_.pop();
        lock.unlock();
        late();
        lock.lock();
    }
}

}  // namespace fg::server
