// floeguard-loadgen: offers a fixed request rate over many kept-alive loopback connections and
// reports the latency percentiles. Each connection sends on its own schedule, the schedules
// evenly spread over the interval, so the load arrives as a steady stream rather than in
// bursts; a late answer delays the next request but its lateness is counted from the time the
// request was due, so a slow server cannot hide its queueing.
//   floeguard-loadgen PORT PATH CONNECTIONS RATE SECONDS
// With FG_TOKENS naming a file of "Bearer id:secret" lines, the reads are signed: connection i
// reads as the player of line i (modulo their number).

#include <fmt/format.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

// Shared by reference between the connections without a lock, because main runs the io_context on
// one thread. An answer other than 200 lands in both fields, as a latency and as a failure; a
// transport error lands in failures alone.
struct Totals {
    std::vector<double> latenciesMs;
    long failures = 0;
};

// Has at most one request in flight, in a loop of Next, Send, Receive and Next again. Each pending
// handler holds a shared_from_this pointer, so the object lives as long as an operation is
// outstanding, and Next may only be called once a shared_ptr owns it.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // Connects synchronously and throws when that fails, which main turns into an exit. The
    // request is built once here and sent again unchanged each time; `totals` must outlive the
    // connection.
    Connection(net::io_context& io, const net::ip::tcp::endpoint& server, const std::string& path,
               const std::string& authorization, Clock::duration interval, Clock::time_point first,
               Clock::time_point end, Totals& totals)
        : stream_(io), timer_(io), interval_(interval), due_(first), end_(end), totals_(totals) {
        stream_.connect(server);
        request_ = {http::verb::get, path, 11};
        request_.set(http::field::host, "127.0.0.1");
        request_.keep_alive(true);
        if (!authorization.empty())
            request_.set(http::field::authorization, authorization);
    }

    void Next() {
        // The end is exclusive: a request due exactly at end_ is not sent, and with no new wait
        // started the loop stops here.
        if (due_ >= end_)
            return;
        // A due time already past makes the wait finish at once, so a connection that fell behind
        // sends back to back until it has caught up with its schedule.
        timer_.expires_at(due_);
        timer_.async_wait([self = shared_from_this()](beast::error_code) { self->Send(); });
    }

  private:
    void Send() {
        http::async_write(stream_, request_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error)
                                  return self->Fail();
                              self->Receive();
                          });
    }
    void Receive() {
        // Starts each read from an empty message, so that no header or body of the previous answer
        // is carried over. buffer_ is deliberately not cleared: it may hold bytes already read
        // beyond that answer.
        response_ = {};
        http::async_read(stream_, buffer_, response_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 return self->Fail();
                             if (self->response_.result_int() != 200)
                                 ++self->totals_.failures;
                             // Counted from due_, not from the send. If a request is due at 100 ms
                             // but the previous answer only comes at 150 ms, and its own at 170
                             // ms, it records 70 ms rather than 20.
                             std::chrono::duration<double, std::milli> late =
                                 Clock::now() - self->due_;
                             self->totals_.latenciesMs.push_back(late.count());
                             // Steps from the due time and not from now, which keeps the offered
                             // rate from drifting with the server's speed.
                             self->due_ += self->interval_;
                             self->Next();
                         });
    }
    // Does not call Next, so an error on the stream ends this connection for the rest of the run
    // and counts as one failure, however many requests were still to come.
    void Fail() { ++totals_.failures; }

    beast::tcp_stream stream_;
    net::steady_timer timer_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    http::response<http::string_body> response_;
    Clock::duration interval_;
    Clock::time_point due_, end_;
    Totals& totals_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        fmt::print(stderr, "usage: floeguard-loadgen PORT PATH CONNECTIONS RATE SECONDS\n");
        return 2;
    }
    const auto port = static_cast<unsigned short>(std::stoi(argv[1]));
    const std::string path = argv[2];
    const int connections = std::stoi(argv[3]);
    const double rate = std::stod(argv[4]);
    const double seconds = std::stod(argv[5]);

    net::io_context io;
    net::ip::tcp::endpoint server(net::ip::make_address("127.0.0.1"), port);
    // Each connection's own interval: 200 connections at 1000 requests a second send every 200 /
    // 1000 = 0.2 s each.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(connections / rate));
    // Leaves 200 ms for opening the connections before the first request falls due.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::string> tokens;
    if (const char* file = std::getenv("FG_TOKENS")) {
        std::ifstream lines(file);
        for (std::string line; std::getline(lines, line);)
            tokens.push_back(line);
        if (tokens.empty()) {
            fmt::print(stderr, "floeguard-loadgen: no tokens in {}\n", file);
            return 2;
        }
    }
    Totals totals;
    std::vector<std::shared_ptr<Connection>> all;
    try {
        for (int i = 0; i < connections; ++i) {
            // With 4 connections and an interval of 200 ms the first requests are due at 0, 50,
            // 100 and 150 ms after the start.
            auto phase = interval * i / connections;
            const std::string& token = tokens.empty()
                                           ? std::string()
                                           : tokens[static_cast<std::size_t>(i) % tokens.size()];
            all.push_back(std::make_shared<Connection>(io, server, path, token, interval,
                                                       start + phase, end, totals));
        }
    } catch (const std::exception& error) {
        // A connection joins the list only once it is open, so the size plus one is the number,
        // from 1, of the one that failed.
        fmt::print(stderr, "floeguard-loadgen: cannot open connection {}: {}\n", all.size() + 1,
                   error.what());
        return 1;
    }
    for (auto& connection : all)
        connection->Next();
    // Returns when no connection has an operation left, each having reached the end or failed.
    io.run();

    auto& latencies = totals.latenciesMs;
    std::sort(latencies.begin(), latencies.end());
    // Takes the sample at index p * size of the sorted list: of 10 samples, p50 is index 5, the
    // sixth smallest. The empty check must come first, since size() - 1 would wrap around at zero.
    auto percentile = [&](double p) {
        if (latencies.empty())
            return 0.0;
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(p * static_cast<double>(latencies.size())))];
    };
    fmt::print(
        "requests {} failures {} rate {:.0f}/s p50 {:.3f} ms p99 {:.3f} ms p99.9 {:.3f} ms max "
        "{:.3f} ms\n",
        latencies.size(), totals.failures, static_cast<double>(latencies.size()) / seconds,
        percentile(0.5), percentile(0.99), percentile(0.999),
        latencies.empty() ? 0.0 : latencies.back());
    return totals.failures == 0 ? 0 : 1;
}
