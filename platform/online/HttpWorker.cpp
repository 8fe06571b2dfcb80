/*
 * Runs HTTP transfers side by side on one worker thread through a libcurl multi handle. Callers
 * put a Transfer on a mutex-guarded queue and wake the thread; Run then starts what is queued,
 * lets curl move bytes and posts finished answers to the main-thread queue. A Transfer owns
 * everything curl points into, so it must stay alive until its handle has left the multi handle.
 */
#include "platform/online/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/util/Log.h"

namespace fg::online {

namespace {

// A server answer larger than this is not a leaderboard page: cut it off as a failure.
constexpr std::size_t kMaxResponseBytes = 1 << 20;

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

void InitCurlOnce() {
    static const bool initialized = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialized;
}

// curl calls this for each piece of the body. Returning fewer bytes than were offered aborts the
// transfer, so Finish then reports status 0 and drops the partial text. With 1,040,000 bytes held,
// a piece of 16,384 would make 1,056,384, above the limit of 1,048,576, and is refused.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& body = *static_cast<std::string*>(target);
    std::size_t bytes = size * count;
    if (body.size() + bytes > kMaxResponseBytes) {
        return 0;  // curl ends the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
}

}  // namespace

// Holds the request as well as the answer because curl keeps bare pointers to the POST body, the
// header list and the response body. It is kept behind a unique_ptr, so those addresses stay the
// same when it moves from queued_ to running_.
struct HttpWorker::Transfer {
    HttpRequest request;
    Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;

    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
    }
};

HttpWorker::HttpWorker(std::shared_ptr<MainThreadQueue> mainThread, HttpTimeouts timeouts)
    : mainThread_(std::move(mainThread)), timeouts_(timeouts) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    // Started last: Run uses multi_ and the other members at once.
    thread_ = std::thread([this] { Run(); });
}

// The flag is set before the wakeup so that the woken thread finds it. Only after the join may
// this thread touch running_; what is left there passed the shutdown grace and is dropped without
// calling `done`. Easy handles leave the multi handle before they are freed, and the multi handle
// goes last.
HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(Multi(multi_));
    thread_.join();
    for (auto& transfer : running_) {
        curl_multi_remove_handle(Multi(multi_), transfer->easy);
    }
    running_.clear();
    curl_multi_cleanup(Multi(multi_));
}

void HttpWorker::Send(HttpRequest request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(transfer));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a
    // request queued just before the poll does not wait it out.
    curl_multi_wakeup(Multi(multi_));
}

void HttpWorker::PostToMainThread(std::function<void()> work) {
    mainThread_->Post(std::move(work));
}

void HttpWorker::Run() {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> giveUpAt;
    for (;;) {
        // Read with the queue it empties: a request handed over before the end is always started.
        const bool stopping = StartQueued();
        int stillRunning = 0;
        curl_multi_perform(Multi(multi_), &stillRunning);
        FinishDone();
        if (stopping) {
            if (!giveUpAt) {
                // Set only on the first pass that sees the end, so later passes do not push the
                // deadline back. With a grace of 1000 ms, transfers get that second counted from
                // here; with none running the thread returns in this same pass.
                giveUpAt = Clock::now() + timeouts_.shutdownGrace;
            }
            if (running_.empty() || Clock::now() >= *giveUpAt) {
                return;
            }
        }
        // Woken at once by new work or the end; curl shortens the wait for its own timers.
        curl_multi_poll(Multi(multi_), nullptr, 0, 1000, nullptr);
    }
}

bool HttpWorker::StartQueued() {
    std::deque<std::unique_ptr<Transfer>> fresh;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue in one short step, so Send is not held up while the handles
        // are set up below.
        fresh.swap(queued_);
        stopping = stopping_;
    }
    for (auto& transfer : fresh) {
        CURL* easy = curl_easy_init();
        transfer->easy = easy;
        const HttpRequest& request = transfer->request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps curl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(timeouts_.connect.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->response.body);
        for (const std::string& header : request.headers) {
            transfer->headers = curl_slist_append(transfer->headers, header.c_str());
        }
        if (request.method == "POST") {
            transfer->headers =
                curl_slist_append(transfer->headers, "Content-Type: application/json");
            // The size is given explicitly so that a body holding null bytes is sent whole. curl
            // does not copy the body, which is why the Transfer keeps the request.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        // Lets FinishDone get from curl's handle back to the Transfer.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl_multi_add_handle(Multi(multi_), easy);
        running_.push_back(std::move(transfer));
    }
    return stopping;
}

void HttpWorker::FinishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Read before the handle is removed, since removal invalidates the message.
        int code = message->data.result;
        curl_multi_remove_handle(Multi(multi_), message->easy_handle);
        Finish(*transfer, code);
        // Destroys the Transfer and with it the easy handle, so this comes after both the removal
        // and Finish.
        std::erase_if(running_, [transfer](const auto& t) { return t.get() == transfer; });
    }
}

// CURLE_OK only means that an HTTP answer arrived: a 404 keeps its status and body. On any other
// code a partly received body is cleared, so status 0 comes with an empty body.
void HttpWorker::Finish(Transfer& transfer, int curlCode) {
    HttpResponse response = std::move(transfer.response);
    if (curlCode == CURLE_OK) {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        ReportUnreachable(transfer, curlCode);
        response.status = 0;
        response.body.clear();
    }
    if (transfer.done) {
        mainThread_->Post(
            [done = std::move(transfer.done), response = std::move(response)] { done(response); });
    }
}

void HttpWorker::ReportUnreachable(const Transfer& transfer, int curlCode) {
    // Other failures, such as an answer cut off for its size, also end as status 0 but are not
    // logged here and leave the one warning unspent.
    const bool unreachable = curlCode == CURLE_COULDNT_CONNECT ||
                             curlCode == CURLE_COULDNT_RESOLVE_HOST ||
                             curlCode == CURLE_OPERATION_TIMEDOUT;
    if (!unreachable || reportedUnreachable_) {
        return;
    }
    reportedUnreachable_ = true;
    log::Warn("the online server cannot be reached at {} ({}); playing offline",
              transfer.request.url, curl_easy_strerror(static_cast<CURLcode>(curlCode)));
}

}  // namespace fg::online
