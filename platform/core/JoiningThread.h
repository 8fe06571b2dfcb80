#pragma once

#include <thread>
#include <utility>

namespace fg {

// A thread joined when it goes, as std::jthread is; not every standard library the game builds
// with has that. Stopping is the owner's business (a flag its loop reads).
class JoiningThread {
  public:
    JoiningThread() = default;
    template <class Work>
    explicit JoiningThread(Work&& work) : thread_(std::forward<Work>(work)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        Join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    JoiningThread(const JoiningThread&) = delete;
    JoiningThread& operator=(const JoiningThread&) = delete;
    ~JoiningThread() { Join(); }

  private:
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::thread thread_;
};

}  // namespace fg
