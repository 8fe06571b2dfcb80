#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fg::test {

// A tiny HTTP/1.1 server for tests, on 127.0.0.1 and a port the system picks. One connection
// at a time, one request per connection; every request is recorded, then answered by `answer`.
class LoopbackHttpServer {
  public:
    struct Request {
        std::string method;
        std::string target;                          // path and query
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};  // before the answer is written
    };
    using Handler = std::function<Answer(const Request&)>;

    explicit LoopbackHttpServer(Handler answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url() const;
    std::vector<Request> requests() const;
    // Waits (up to a few seconds) until `count` requests have been answered.
    bool WaitForAnswered(std::size_t count) const;

  private:
    void Serve();
    void Handle(int connection);

    Handler answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::atomic<std::size_t> answered_{0};
    std::thread thread_;
};

// A loopback port that is bound but never listens, so a connection there is refused at once,
// and no other test can take it while this object lives.
class RefusingLoopbackPort {
  public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;
    std::string url() const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace fg::test
