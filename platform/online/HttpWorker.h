#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThreadQueue.h"

namespace fg::online {

struct HttpRequest {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent as application/json when not empty
};

struct HttpResponse {
    long status = 0;  // 0 when no answer arrived
    std::string body;
    bool ok() const { return status >= 200 && status < 300; }
};

struct HttpTimeouts {
    std::chrono::milliseconds connect{3000};
    std::chrono::milliseconds total{10000};
    // How long the worker's end waits for transfers still in flight (the last score or
    // analytics batch) before abandoning them.
    std::chrono::milliseconds shutdownGrace{1000};
};

// HTTP requests carried out by libcurl's multi interface on one worker thread of its own. Send
// never blocks; each answer is handed to the main thread through `mainThread`, so callers see it
// between frames. Every failure (refused, timed out, cut short) is an answer with status 0; the
// first one that means the server cannot be reached is logged once, nothing more.
class HttpWorker {
  public:
    using Done = std::function<void(const HttpResponse&)>;

    HttpWorker(std::shared_ptr<MainThreadQueue> mainThread, HttpTimeouts timeouts);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Any thread. `done` runs on the main thread between frames. Ending the worker still sends
    // every request handed over before it; a transfer still running after the shutdown grace is
    // abandoned without an answer.
    void Send(HttpRequest request, Done done);
    // Hands `work` to the main thread in order with the answers.
    void PostToMainThread(std::function<void()> work);

  private:
    struct Transfer;

    void Run();
    // Starts what was handed over; returns whether the end had been asked for by then.
    bool StartQueued();
    void FinishDone();
    void Finish(Transfer& transfer, int curlCode);
    void ReportUnreachable(const Transfer& transfer, int curlCode);

    std::shared_ptr<MainThreadQueue> mainThread_;
    HttpTimeouts timeouts_;
    void* multi_ = nullptr;  // CURLM*, touched only by the worker thread after construction

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> queued_;
    bool stopping_ = false;

    std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
    bool reportedUnreachable_ = false;                // worker thread only
    std::thread thread_;
};

}  // namespace fg::online
