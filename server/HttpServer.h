#pragma once

#include "server/Api.h"
#include "server/Cors.h"
#include "server/ServerOptions.h"
#include "server/StaticFiles.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fg::server {

class Session;

// HTTP/1.1 with keep-alive over Boost.Beast. Each serving thread runs its own event loop and owns
// the connections handed to it, so a connection never needs a lock. Stopping (Stop, or
// SIGTERM/SIGINT once StopOnSignals was called) refuses new connections, lets the requests in
// flight finish and then returns from Wait.
class HttpServer {
  public:
    HttpServer(Api& api, const ServerOptions& options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts the threads; throws std::system_error when the address cannot be bound.
    void Start();
    std::uint16_t Port() const { return port_; }
    void StopOnSignals();
    // Runs `action` on each SIGHUP (the log's reopening after a rotation).
    void OnHangUp(std::function<void()> action);
    void Stop();
    void Wait();

  private:
    friend class Session;
    using Loop = boost::asio::io_context;
    using WorkGuard = boost::asio::executor_work_guard<Loop::executor_type>;

    void Accept();
    void AwaitHangUp();
    void Forget(Session* session);
    std::string ClientAddress(const boost::asio::ip::tcp::endpoint& peer,
                              std::string_view forwardedFor) const;

    Api& api_;
    ServerOptions options_;
    CorsPolicy cors_;
    std::optional<StaticFiles> files_;  // the browser game, with --web
    // Declared before the loops so that sessions destroyed with them can still unregister.
    std::atomic<bool> stopping_ = false;
    std::mutex sessionsMutex_;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;
    // Loop 0 runs only accepting, signals and stopping, so that a new connection (a balancer's
    // health check, say) is taken at once however busy the serving loops 1.. are.
    std::vector<std::unique_ptr<Loop>> loops_;
    std::vector<WorkGuard> busy_;
    std::size_t nextLoop_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::signal_set signals_;
    boost::asio::signal_set hangUps_;
    std::function<void()> onHangUp_;
    boost::asio::steady_timer drainDeadline_;
    boost::asio::steady_timer acceptRetry_;
    std::vector<std::thread> threads_;
    std::uint16_t port_ = 0;
};

}  // namespace fg::server
