/*
 * Accepts HTTP connections and answers their requests from the CORS policy, the static files or
 * the API. Loop 0 accepts, waits for signals and runs the server's timers; each other loop has one
 * thread and serves the sessions dealt to it. A session goes round Read, OnHeader, OnRead, Write
 * and OnWrite until an error, a client that wants no more, or a stop closes it. The sessions are
 * listed under sessionsMutex_, so that Stop can reach them from loop 0. Start launches the
 * threads, Stop only begins the shutdown, and Wait sees it through.
 */
#include "server/HttpServer.h"

#include "platform/util/Log.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>

namespace fg::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kLoggedTargetBytes = 200;
// Requests still running when this is over are cut off, so a stuck client cannot hold a stop.
constexpr std::chrono::seconds kDrainTime{10};

// Tells errors of the HTTP parser, which deserve an answer, from socket errors and timeouts, which
// belong to other categories. A stream that ended between requests or in the middle of one has
// nobody left to answer, so those two are left out.
bool IsParseError(const beast::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

}  // namespace

// One client connection. Its pending handlers hold it by shared_ptr while the server's list holds
// only a weak reference, so it dies, and leaves the list, when the last handler lets go. After
// construction its state is used on its own loop alone, which is why Start and Shutdown hand their
// work over to that loop and no field needs a lock.
class Session : public std::enable_shared_from_this<Session> {
  public:
    using Stream = beast::basic_stream<tcp, net::io_context::executor_type>;

    Session(HttpServer& server, Stream::socket_type socket)
        : server_(server), stream_(std::move(socket)) {
        // The client may already be gone; the error overload then leaves an empty address where
        // the other one would throw.
        beast::error_code ignored;
        peer_ = stream_.socket().remote_endpoint(ignored);
        client_ = peer_.address().to_string();
    }
    ~Session() { server_.Forget(this); }

    void Start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // Closes at once when waiting for a request; a request being handled finishes first.
    void Shutdown() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            self->stopRequested_ = true;
            if (!self->busy_)
                self->Close();
        });
    }

  private:
    void Read() {
        busy_ = false;
        // A stop that came while a request was being handled takes effect here, after its answer
        // has gone out.
        if (stopRequested_) {
            Close();
            return;
        }
        // A parser reads a single message, so each request needs a new one. buffer_ is kept, since
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(server_.options_.maxBodyBytes);
        parser_->header_limit(kHeaderLimit);
        // This deadline is not renewed in OnHeader, so header and body must both arrive within it.
        stream_.expires_after(server_.options_.timeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    // The body is read only in a transfer coding the server implements: chunked alone.
    void OnHeader(beast::error_code error, std::size_t) {
        // OnRead handles failures of the header and of the body alike, deciding whether to answer
        // or just close.
        if (error) {
            OnRead(error, 0);
            return;
        }
        std::string_view coding = parser_->get()[http::field::transfer_encoding];
        // The whole value must be "chunked", in any case: "gzip, chunked" is refused with 501.
        if (!coding.empty() && !beast::iequals(coding, "chunked")) {
            // OnRead is skipped on this path, so what it would set is set here; Write needs
            // started_ for its log line.
            busy_ = true;
            started_ = std::chrono::steady_clock::now();
            ApiResponse response{501,
                                 nlohmann::json{{"error", "transfer coding not implemented: " +
                                                              std::string(coding.substr(0, 64))}}
                                     .dump()};
            // The body is still unread and would be taken for the next request, so the connection
            // must close.
            Write(response, parser_->get().method_string(), parser_->get().target(), false);
            return;
        }
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code error, std::size_t) {
        // Only now, with the request complete or failed, does the session count as busy. A stop
        // therefore closes a connection that is still sending.
        busy_ = true;
        started_ = std::chrono::steady_clock::now();
        if (error) {
            if (!IsParseError(error)) {
                Close();
                return;
            }
            // A body over maxBodyBytes gives 413, a header over 8 KiB gives 431, and any other
            // parser error gives 400.
            unsigned status = error == http::error::body_limit     ? 413
                              : error == http::error::header_limit ? 431
                                                                   : 400;
            ApiResponse response{
                status, nlohmann::json{{"error", "malformed request: " + error.message()}}.dump()};
            // Method and target may not have been parsed, so the log shows dashes. The parser has
            // lost its place in the stream, so the connection cannot be reused.
            Write(response, "-", "-", false);
            return;
        }
        const auto& request = parser_->get();
        // A proxy adds its own header after any the client sent: only the last one is the proxy's.
        std::string_view forwardedFor;
        for (auto [field, end] = request.equal_range("X-Forwarded-For"); field != end; ++field)
            forwardedFor = field->value();
        // Worked out anew for each request, since a proxy may send several clients' requests over
        // one connection.
        client_ = server_.ClientAddress(peer_, forwardedFor);
        origin_ = std::string(request[http::field::origin]);
        if (request.method() == http::verb::options) {
            Answer(server_.cors_.Preflight(origin_,
                                           request[http::field::access_control_request_method]));
            return;
        }
        // The game's files, unless the path is the API's; a file not found is the API's 404.
        if (server_.files_ && request.method() == http::verb::get &&
            !request.target().starts_with("/v1/")) {
            if (std::optional<StaticFile> file =
                    server_.files_->Find(request.target(), request[http::field::accept_encoding])) {
                ApiResponse answer(200, std::move(file->body));
                answer.headers = std::move(file->headers);
                // Goes straight to Write and not through Answer, so the session adds no CORS
                // headers to a file.
                Write(answer, request.method_string(), request.target(),
                      request.keep_alive() && !server_.stopping_);
                return;
            }
        }
        ApiRequest apiRequest{request.method_string(),
                              request.target(),
                              request[http::field::authorization],
                              request.body(),
                              client_,
                              request["Floeguard-Environment"],
                              request[http::field::if_none_match]};
        // The answer comes at once, or from the score committer's thread once the post is on the
        // disk; either way it is written on this connection's own loop, which the tracked
        // executor keeps running until then.
        auto loop = net::prefer(stream_.get_executor(), net::execution::outstanding_work.tracked);
        // `self` keeps the session alive until the answer comes, even if the server is stopping.
        // Dispatch runs Answer in place when the callback is already on this loop's thread, and
        // queues it there otherwise.
        server_.api_.Handle(apiRequest, [self = shared_from_this(), loop](ApiResponse response) {
            net::dispatch(loop, [self, response = std::move(response)] { self->Answer(response); });
        });
    }

    // An API answer, with the CORS headers a page on another origin needs.
    void Answer(ApiResponse response) {
        for (auto& header : server_.cors_.Headers(origin_))
            response.headers.push_back(std::move(header));
        // However late the answer comes, parser_ still holds its request: Read, which replaces it,
        // runs only after the answer is written.
        const auto& request = parser_->get();
        // Once the server is stopping, the connection closes after this answer, even if the client
        // asked to keep it.
        Write(response, request.method_string(), request.target(),
              request.keep_alive() && !server_.stopping_, request.version());
    }

    // An HTTP/1.0 client is answered in 1.0, so that a kept connection says so in its header.
    void Write(const ApiResponse& answer, std::string_view method, std::string_view target,
               bool keepAlive, unsigned version = 11) {
        // async_write works on the message after this method has returned, so it lives in the
        // session. Clearing it keeps the last answer's headers out of this one.
        response_ = {};
        response_.version(version == 10 ? 10 : 11);
        response_.result(answer.status);
        response_.set(http::field::content_type, "application/json");
        response_.set(http::field::cache_control, "no-store");
        if (answer.retryAfterSeconds)
            response_.set(http::field::retry_after, std::to_string(*answer.retryAfterSeconds));
        if (!answer.allow.empty())
            response_.set(http::field::allow, answer.allow);
        if (answer.challenge)
            response_.set(http::field::www_authenticate, "Bearer");
        // `set` replaces a field of the same name. An answer's own headers thus override the
        // defaults above, and the CORS headers that both Preflight and Answer supply are sent
        // once.
        for (const auto& [name, value] : answer.headers)
            response_.set(name, value);
        response_.body() = answer.body;
        // Depends on the version set above: in 1.0 a kept connection is marked "keep-alive", while
        // in 1.1 only a closing one is marked, with "close".
        response_.keep_alive(keepAlive);
        // A 304 has no body, and its length would be taken for the cached answer's.
        if (answer.status != 304)
            response_.prepare_payload();

        // Counts from the arrival of the whole request to the finished answer, without the time to
        // receive the one or send the other.
        std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - started_;
        log::Info("{} {} {} {} {}B {:.2f}ms", client_, method, target.substr(0, kLoggedTargetBytes),
                  answer.status, answer.body.size(), elapsed.count());

        // The deadline from Read has been running during the handling too; a new one gives the
        // client the full time to take the answer.
        stream_.expires_after(server_.options_.timeout);
        http::async_write(stream_, response_,
                          beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
    }

    void OnWrite(beast::error_code error, std::size_t) {
        if (error || !response_.keep_alive()) {
            Close();
            return;
        }
        Read();
    }

    // Can run twice: closing a waiting connection fails its pending read, and that error comes
    // back through OnRead, which closes again. The errors are ignored for this reason, and because
    // the peer may have gone first.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    HttpServer& server_;
    Stream stream_;
    tcp::endpoint peer_;
    std::string client_;  // the peer, or the client a trusted proxy names
    std::string origin_;  // the request's Origin header
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::chrono::steady_clock::time_point started_;
    // False while waiting for a request or receiving one, the times when Shutdown may close at
    // once.
    bool busy_ = false;
    bool stopRequested_ = false;
};

HttpServer::HttpServer(Api& api, const ServerOptions& options)
    : api_(api),
      options_(options),
      cors_(options.corsOrigins),
      files_(options.webRoot.empty() ? std::nullopt
                                     : std::optional<StaticFiles>(StaticFiles(options.webRoot))),
      loops_([&] {
          std::vector<std::unique_ptr<Loop>> loops;
          // One loop for accepting and at least one for serving: 4 threads make 5 loops, and 0
          // still make 2. The hint of 1 tells Asio that a single thread runs each loop.
          for (int i = 0; i < 1 + std::max(1, options.threads); ++i)
              loops.push_back(std::make_unique<Loop>(1));
          return loops;
      }()),
      acceptor_(*loops_[0]),
      signals_(*loops_[0]),
      hangUps_(*loops_[0]),
      drainDeadline_(*loops_[0]),
      acceptRetry_(*loops_[0]) {
    // Without a guard, run() would return at once on a loop that has no connection yet, and its
    // thread would end.
    for (auto& loop : loops_)
        busy_.push_back(net::make_work_guard(*loop));
}

HttpServer::~HttpServer() {
    // Wait empties threads_, so this applies only to a server that was started and not yet waited
    // for.
    if (!threads_.empty()) {
        Stop();
        Wait();
    }
    // Sessions still queued in a serving loop unregister as the loop goes, and that posts to
    // loop 0: the serving loops go first, while loop 0 is still there.
    busy_.clear();
    while (loops_.size() > 1)
        loops_.pop_back();
}

void HttpServer::Start() {
    // A bad address or a port in use throws from these calls, before any thread has been started.
    tcp::endpoint endpoint(net::ip::make_address(options_.address), options_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
    // With port 0 in the options the system picks a free port, and this is where it becomes known.
    port_ = acceptor_.local_endpoint().port();
    // Posted, so that from here on the acceptor is used only on loop 0's thread, as in Stop.
    net::post(*loops_[0], [this] { Accept(); });
    for (auto& loop : loops_)
        threads_.emplace_back([&loop = *loop] { loop.run(); });
}

void HttpServer::StopOnSignals() {
    signals_.add(SIGTERM);
    signals_.add(SIGINT);
    // Asio runs this handler on loop 0 as ordinary code, not inside the signal handler, so it may
    // log and take locks.
    signals_.async_wait([this](beast::error_code error, int signal) {
        if (error)
            return;
        log::Info("signal {}: finishing the requests in flight", signal);
        Stop();
    });
}

void HttpServer::OnHangUp(std::function<void()> action) {
    onHangUp_ = std::move(action);
    hangUps_.add(SIGHUP);
    AwaitHangUp();
}

void HttpServer::AwaitHangUp() {
    // One wait reports one signal, so it is armed again after each. The action runs on loop 0, and
    // no connection is accepted until it returns.
    hangUps_.async_wait([this](beast::error_code error, int) {
        if (error)
            return;
        onHangUp_();
        AwaitHangUp();
    });
}

void HttpServer::Stop() {
    // Can be called from any thread and returns before anything has closed. The exchange lets only
    // the first call do the work.
    net::post(*loops_[0], [this] {
        if (stopping_.exchange(true))
            return;
        beast::error_code ignored;
        acceptor_.close(ignored);
        signals_.cancel(ignored);
        hangUps_.cancel(ignored);
        acceptRetry_.cancel();
        // Each loop now runs until its last connection has closed.
        for (WorkGuard& guard : busy_)
            guard.reset();
        // Strong references are gathered under the lock and released after it. If the last one
        // went while the lock was held, ~Session would call Forget, which takes the same mutex,
        // and the thread would deadlock.
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard lock(sessionsMutex_);
            for (auto& [raw, session] : sessions_) {
                if (auto alive = session.lock())
                    open.push_back(std::move(alive));
            }
        }
        for (auto& session : open)
            session->Shutdown();
        if (open.empty())
            return;
        // The waiting timer is itself work that keeps loop 0 running, until the last session's
        // Forget cancels it or the time runs out.
        drainDeadline_.expires_after(kDrainTime);
        drainDeadline_.async_wait([this](beast::error_code error) {
            if (error)
                return;
            log::Warn("requests still open after {}s: closing them", kDrainTime.count());
            // stop() makes run() return without waiting for open connections, so the joins in Wait
            // can finish.
            for (auto& loop : loops_)
                loop->stop();
        });
    });
}

// Blocks until every loop has run out, so it must not be called from a loop's own thread, which
// would then join itself.
void HttpServer::Wait() {
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    // Loops cut off at the drain deadline may leave score posts committing: their answers must
    // land before the loops are gone.
    api_.Drain();
}

void HttpServer::Accept() {
    // Deals connections out in turn and passes over loop 0: with 5 loops, counts 0 to 4 pick loops
    // 1, 2, 3, 4 and 1.
    Loop& target = *loops_[1 + nextLoop_++ % (loops_.size() - 1)];
    // The new socket belongs to the target loop, but this handler runs on loop 0, the acceptor's
    // own.
    acceptor_.async_accept(target,
                           [this](beast::error_code error, Session::Stream::socket_type socket) {
                               // Stop does its work on loop 0 too, so no session can join the list
                               // after Stop has gathered the open ones. Testing this first also
                               // keeps the closed acceptor's error from being logged and retried.
                               if (stopping_)
                                   return;
                               if (error) {
                                   // Out of file descriptors, typically: wait a moment rather than
                                   // spin.
                                   log::Warn("accept: {}", error.message());
                                   acceptRetry_.expires_after(std::chrono::milliseconds(50));
                                   acceptRetry_.async_wait([this](beast::error_code waited) {
                                       if (!waited)
                                           Accept();
                                   });
                                   return;
                               }
                               auto session = std::make_shared<Session>(*this, std::move(socket));
                               {
                                   std::lock_guard lock(sessionsMutex_);
                                   // Listed before Start, so that a session which ends at once
                                   // still finds its entry to remove.
                                   sessions_.emplace(session.get(), session);
                               }
                               session->Start();
                               Accept();
                           });
}

void HttpServer::Forget(Session* session) {
    std::lock_guard lock(sessionsMutex_);
    // The key is the raw pointer because this is called from the destructor, when a weak reference
    // can no longer be locked.
    sessions_.erase(session);
    // Sessions may end on other threads, so the cancel is posted to loop 0, where the timer is
    // used.
    if (stopping_ && sessions_.empty())
        net::post(*loops_[0], [this] { drainDeadline_.cancel(); });
}

std::string HttpServer::ClientAddress(const tcp::endpoint& peer,
                                      std::string_view forwardedFor) const {
    std::string address = peer.address().to_string();
    // Compares text, so a proxy must be listed exactly as to_string prints its address.
    bool trusted = std::find(options_.trustedProxies.begin(), options_.trustedProxies.end(),
                             address) != options_.trustedProxies.end();
    if (!trusted || forwardedFor.empty())
        return address;
    // The proxy appends the address it saw; earlier entries are whatever the client claimed.
    std::string_view last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
    // Without a comma rfind gives npos, and npos + 1 wraps to 0, so the whole value is taken. From
    // "a, b" the part after the comma is " b", and this loop leaves "b".
    while (!last.empty() && last.front() == ' ')
        last.remove_prefix(1);
    return std::string(last);
}

}  // namespace fg::server
