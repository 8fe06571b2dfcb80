// floeguard-postload: signs up players, then posts ever higher scores for them at a fixed rate
// for a while, through server kills and database outages. It keeps its own record of what the
// server said: every answer goes to ANSWERS ("unix-ms status latency-ms", status 0 when the
// connection failed), and every post acknowledged with 200 to ACKED ("playerId score"). Each
// player's scores rise, so after a run the board must hold at least the last acknowledged
// score of every player.
//   floeguard-postload PORT PLAYERS THREADS RATE SECONDS ACKED ANSWERS

#include <fmt/format.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

constexpr auto kRequestTimeout = std::chrono::seconds(2);
// Send waits this long after a failure and SignUp between tries, so a sign-up that lost its
// connection waits twice, about 40 ms.
constexpr auto kReconnectPause = std::chrono::milliseconds(20);
constexpr const char* kScoresPath = "/v1/leaderboards/floeguard_leaderboard/scores";

// Belongs to a single worker thread, so its score rises without a lock.
struct Player {
    std::string id, secret;
    long score = 0;  // the last one posted
};

// Wall-clock time, for stamping answers; latencies and pacing use the steady clock, which clock
// adjustments do not move.
std::int64_t UnixMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Owns its file and is shared by the worker threads. The constructor does not throw when the file
// cannot be opened, so ok() must be checked before the first Line.
class Log {
  public:
    explicit Log(const char* path) : file_(std::fopen(path, "w")) {}
    ~Log() {
        if (file_)
            std::fclose(file_);
    }
    bool ok() const { return file_ != nullptr; }
    void Line(const std::string& text) {
        std::lock_guard lock(mutex_);
        std::fputs(text.c_str(), file_);
        // Flushing under the lock keeps lines whole and hands each one to the system at once, so
        // the record does not wait in the process's buffer.
        std::fflush(file_);
    }

  private:
    std::FILE* file_;
    std::mutex mutex_;
};

// One kept-alive connection that reconnects after any failure.
class Client {
  public:
    explicit Client(std::uint16_t port) : server_(net::ip::make_address("127.0.0.1"), port) {}

    // The answer, or nothing when the connection failed.
    std::optional<http::response<http::string_body>> Send(http::verb method, const char* target,
                                                          std::string body,
                                                          const std::string& authorization) {
        try {
            // Connects on first use and again after Drop, so callers need no reconnect step of
            // their own.
            if (!stream_) {
                stream_.emplace(io_);
                stream_->expires_after(kRequestTimeout);
                stream_->connect(server_);
            }
            http::request<http::string_body> request{method, target, 11};
            request.set(http::field::host, "127.0.0.1");
            if (!authorization.empty())
                request.set(http::field::authorization, authorization);
            request.body() = std::move(body);
            // Sets the Content-Length header from the body, so it must follow the body assignment.
            request.prepare_payload();
            stream_->expires_after(kRequestTimeout);
            http::write(*stream_, request);
            http::response<http::string_body> response;
            http::read(*stream_, buffer_, response);
            // The server is closing this connection, so the next Send opens a new one; the answer
            // itself is still good.
            if (!response.keep_alive())
                Drop();
            return response;
        } catch (const std::exception&) {
            // Nothing tells how far the request got: the server may have carried it out even
            // though its answer was lost.
            Drop();
            std::this_thread::sleep_for(kReconnectPause);
            return std::nullopt;
        }
    }

  private:
    void Drop() {
        stream_.reset();
        // Bytes left over from the old connection would otherwise be parsed as the start of the
        // next answer.
        buffer_.clear();
    }

    // Declared before stream_ so that it is destroyed after the stream that uses it.
    net::io_context io_;
    net::ip::tcp::endpoint server_;
    std::optional<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

// Tries until a 201 answer carries both fields or giveUp passes. A try whose answer was lost may
// leave an extra player on the server that is not used here.
std::optional<Player> SignUp(Client& client, Clock::time_point giveUp) {
    while (Clock::now() < giveUp) {
        auto answer = client.Send(http::verb::post, "/v1/players", {}, {});
        if (answer && answer->result_int() == 201) {
            // With exceptions off, malformed text gives a discarded value, which fails the
            // is_object test and leads to another try.
            auto body = nlohmann::json::parse(answer->body(), nullptr, false);
            if (body.is_object() && body.contains("playerId") && body.contains("secret"))
                return Player{body["playerId"], body["secret"]};
        }
        std::this_thread::sleep_for(kReconnectPause);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        fmt::print(stderr,
                   "usage: floeguard-postload PORT PLAYERS THREADS RATE SECONDS ACKED ANSWERS\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::stoi(argv[1]));
    const int players = std::stoi(argv[2]);
    const int threads = std::stoi(argv[3]);
    const double rate = std::stod(argv[4]);
    // Fixed before the sign-ups, so the time they take comes out of SECONDS.
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::stod(argv[5])));
    Log acked(argv[6]), answers(argv[7]);
    if (!acked.ok() || !answers.ok()) {
        fmt::print(stderr, "floeguard-postload: cannot write the logs\n");
        return 2;
    }
    // Every thread waits this long between its posts, so together they offer RATE per second.
    const auto pause =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(threads / rate));
    std::atomic<long> posted = 0, acknowledged = 0, failedSignUps = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            Client client(port);
            std::vector<Player> mine;
            // Deals players out by stride: with 10 players and 4 threads, thread 1 signs up
            // players 1, 5 and 9. No player is shared, so one player's posts go out one after
            // another.
            for (int i = t; i < players; i += threads) {
                if (auto player = SignUp(client, end))
                    mine.push_back(*player);
                else
                    ++failedSignUps;
            }
            // Takes the thread's players in turn; a thread with no signed-up player skips the
            // loop.
            for (std::size_t next = 0; !mine.empty() && Clock::now() < end; ++next) {
                Player& player = mine[next % mine.size()];
                // Rises before each post whatever became of the last one, so a score is never sent
                // twice and ACKED can have gaps.
                ++player.score;
                auto started = Clock::now();
                auto answer = client.Send(
                    http::verb::post, kScoresPath,
                    fmt::format(R"({{"score": {}, "extraData": "{{}}"}})", player.score),
                    "Bearer " + player.id + ":" + player.secret);
                std::chrono::duration<double, std::milli> took = Clock::now() - started;
                unsigned status = answer ? answer->result_int() : 0;
                ++posted;
                answers.Line(
                    fmt::format("{} {} {:.3f}\n", UnixMilliseconds(), status, took.count()));
                if (status == 200) {
                    ++acknowledged;
                    acked.Line(fmt::format("{} {}\n", player.id, player.score));
                }
                // Measured from the start of the post, so its duration counts towards the pause. A
                // post slower than the pause is followed at once by the next, and the lost time is
                // not made up: RATE is an upper bound.
                std::this_thread::sleep_until(started + pause);
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    fmt::print("posts {} acknowledged {} failed sign-ups {}\n", posted.load(), acknowledged.load(),
               failedSignUps.load());
    // Failed posts do not change the exit code, since kills and outages are an expected part of a
    // run; they can be read from ANSWERS.
    return failedSignUps == 0 ? 0 : 1;
}
