// The browser's HttpWorker: the same worker thread, carrying out each request with a
// synchronous emscripten_fetch (allowed off the page's main thread), one after another.
#include "platform/online/HttpWorker.h"

#include <emscripten/fetch.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/util/Log.h"

// The fields the desktop's libcurl transfers use stay in the shared header.
#pragma clang diagnostic ignored "-Wunused-private-field"

namespace fg::online {

namespace {

// A server answer larger than this is not a leaderboard page: cut it off as a failure.
constexpr std::size_t kMaxResponseBytes = 1 << 20;
// How often the idle worker looks for new requests.
constexpr auto kIdleNap = std::chrono::milliseconds(20);

}  // namespace

// Needs no handles or buffers of its own: the fetch starts and ends within one call of Finish.
struct HttpWorker::Transfer {
    HttpRequest request;
    Done done;
};

HttpWorker::HttpWorker(std::shared_ptr<MainThreadQueue> mainThread, HttpTimeouts timeouts)
    : mainThread_(std::move(mainThread)), timeouts_(timeouts) {
    thread_ = std::thread([this] { Run(); });
}

// Nothing wakes the worker: it sees the flag after its nap of 20 ms or after the fetch it is in,
// and the join waits for that.
HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    thread_.join();
}

// An idle worker finds the request at the end of its current nap; a busy one takes it after those
// queued earlier.
void HttpWorker::Send(HttpRequest request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(transfer));
}

void HttpWorker::PostToMainThread(std::function<void()> work) {
    mainThread_->Post(std::move(work));
}

// Takes at most one request per pass and carries it out with the mutex released, so Send does not
// wait for the network.
void HttpWorker::Run() {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> giveUpAt;
    for (;;) {
        std::unique_ptr<Transfer> next;
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && !giveUpAt) {
                giveUpAt = Clock::now() + timeouts_.shutdownGrace;
            }
            // The deadline is checked between requests and does not interrupt one under way. With
            // a grace of 1000 ms and requests of 400 ms each, those starting at 0, 400 and 800 ms
            // are carried out; at 1200 ms the thread returns and the rest go unanswered.
            if (giveUpAt && (queued_.empty() || Clock::now() >= *giveUpAt)) {
                return;
            }
            if (!queued_.empty()) {
                next = std::move(queued_.front());
                queued_.pop_front();
            }
        }
        if (next) {
            Finish(*next, 0);
        } else {
            std::this_thread::sleep_for(kIdleNap);
        }
    }
}

// Here the whole request is carried out, not just its end. The unnamed code exists for the shared
// declaration, and Run passes 0.
void HttpWorker::Finish(Transfer& transfer, int) {
    const HttpRequest& request = transfer.request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", request.method.c_str());
    // Synchronous makes the call below return only when the fetch has ended, so the pointers put
    // in `attr` may refer to locals and to the transfer. Loading to memory is what fills
    // fetch->data.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    attr.timeoutMSecs = static_cast<unsigned long>(timeouts_.total.count());
    // "Name: value" lines become the name, value pairs fetch takes, ended by a null.
    std::vector<std::string> parts;
    for (const std::string& header : request.headers) {
        std::size_t colon = header.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // For "Accept: text/plain" the colon is at 6 and the value starts at 8, giving "Accept"
        // and "text/plain". A header with nothing after the colon gets an empty value; a line
        // without a colon is skipped.
        std::size_t value = header.find_first_not_of(' ', colon + 1);
        parts.push_back(header.substr(0, colon));
        parts.push_back(value == std::string::npos ? "" : header.substr(value));
    }
    if (!request.body.empty()) {
        parts.emplace_back("Content-Type");
        parts.emplace_back("application/json");
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    // Collected only once `parts` is complete: a later push could move its strings and leave these
    // pointers dangling.
    std::vector<const char*> headers;
    for (const std::string& part : parts) {
        headers.push_back(part.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();

    HttpResponse response;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    if (fetch == nullptr) {
        ReportUnreachable(transfer, 0);
    } else {
        response.status = fetch->status;
        if (response.status == 0) {
            ReportUnreachable(transfer, 0);
        } else if (fetch->numBytes > kMaxResponseBytes) {
            // An answer over the limit becomes status 0 with an empty body, as on the desktop,
            // without counting as an unreachable server.
            response.status = 0;
        } else {
            // Copied out before the close below, which frees the fetched data.
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        emscripten_fetch_close(fetch);
    }
    if (transfer.done) {
        // The callback and the answer move into the posted work, because the Transfer is destroyed
        // soon after this returns.
        mainThread_->Post(
            [done = std::move(transfer.done), response = std::move(response)] { done(response); });
    }
}

// There is no curl code to tell failures apart, so the first fetch that ends without a status uses
// up the one warning.
void HttpWorker::ReportUnreachable(const Transfer& transfer, int) {
    if (reportedUnreachable_) {
        return;
    }
    reportedUnreachable_ = true;
    log::Warn("the online server cannot be reached at {}; playing offline", transfer.request.url);
}

}  // namespace fg::online
