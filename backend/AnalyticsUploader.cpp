/*
 * Collects analytics events in memory and posts them as JSON batches through the backend. Start
 * signs in, Record adds events once that has succeeded, and Upload sends the batch. While an
 * upload is scheduled or running no other is scheduled; its reply schedules the next if more
 * events have come in. Callbacks hold weak pointers, so the object must be owned by a shared_ptr
 * for them to reach it.
 */
#include "backend/AnalyticsUploader.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace fg::analytics {

namespace {

// Far more than a session records; a server that never answers cannot make the batch grow
// without bound.
constexpr std::size_t kMaxWaitingEvents = 1000;

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The environment travels in a header; a scene's text must not be able to start another one.
std::string HeaderSafe(std::string text) {
    // The parameter is unsigned so that UTF-8 bytes from 0x80 up are kept; as signed chars they
    // would be negative and test below 0x20.
    std::erase_if(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    return text;
}

}  // namespace

AnalyticsUploader::AnalyticsUploader(std::shared_ptr<online::HttpBackendClient> backend)
    : backend_(std::move(backend)) {}

AnalyticsUploader::~AnalyticsUploader() {
    // Sends what is still waiting, without a callback, since this object will be gone when the
    // reply comes.
    if (state_ == State::Ready && !batch_.empty()) {
        backend_->PostSigned(std::string(wire::kAnalyticsPath), wire::ToJson(batch_),
                             {"Floeguard-Environment: " + environment_}, nullptr);
    }
}

void AnalyticsUploader::Start(const InitializationOptions& options) {
    environment_ = HeaderSafe(options.environment);
    // A repeated Start still changes the environment for later uploads, but does not sign in
    // again.
    if (state_ != State::Stopped) {
        return;
    }
    state_ = State::Starting;
    std::weak_ptr<AnalyticsUploader> weak = weak_from_this();
    backend_->SignInAnonymously(
        [weak] {
            if (auto self = weak.lock()) {
                self->state_ = State::Ready;
            }
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->state_ = State::Stopped;
            }
        });
}

void AnalyticsUploader::Record(std::string_view name, Parameters parameters) {
    // Events recorded before sign-in completes are dropped, not queued.
    if (state_ != State::Ready || batch_.size() >= kMaxWaitingEvents) {
        return;
    }
    batch_.push_back({std::string(name), NowMilliseconds(), std::move(parameters)});
    ScheduleUpload();
}

void AnalyticsUploader::ScheduleUpload() {
    if (uploadScheduled_ || uploading_) {
        return;
    }
    uploadScheduled_ = true;
    // Everything recorded in the rest of this frame joins the same upload.
    backend_->worker().PostToMainThread([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->Upload();
        }
    });
}

void AnalyticsUploader::Upload() {
    // Cleared before the empty check; left set, it would block later uploads.
    uploadScheduled_ = false;
    if (batch_.empty()) {
        return;
    }
    uploading_ = true;
    std::string body = wire::ToJson(batch_);
    // Events recorded from here on join the next batch. The ones just serialised are not kept, so
    // a failed reply does not bring them back.
    batch_.clear();
    backend_->PostSigned(std::string(wire::kAnalyticsPath), std::move(body),
                         {"Floeguard-Environment: " + environment_},
                         [weak = weak_from_this()](const online::HttpResponse&) {
                             if (auto self = weak.lock()) {
                                 self->uploading_ = false;
                                 if (!self->batch_.empty()) {
                                     self->ScheduleUpload();
                                 }
                             }
                         });
}

}  // namespace fg::analytics
