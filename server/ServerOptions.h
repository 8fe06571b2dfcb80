#pragma once

#include "server/AdminCommand.h"
#include "server/RateLimiter.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fg::server {

struct ServerOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 7700;
    std::string database = "sqlite:floeguard-server.db";
    int threads = 4;
    std::vector<std::string> leaderboards = {"floeguard_leaderboard"};
    // A score post carries its run's compressed replay, base64 in the JSON.
    std::size_t maxBodyBytes = 512 * 1024;
    // A connection that sends nothing (or a request that does not finish) for this long is closed.
    std::chrono::seconds timeout{10};
    // How long the top of a leaderboard may be served from memory when another process may
    // have written to the same database; this process's own writes refresh it at once.
    std::chrono::milliseconds cacheTime{500};
    RateLimit signUpsPerAddress{10, 60};
    RateLimit postsPerPlayer{30, 60};
    RateLimit postsPerAddress{300, 60};
    // Replays are up to 256 KiB each, read from the database: a viewer needs a few a minute.
    RateLimit replaysPerAddress{60, 60};
    // A request that needs the database is answered 503 when the database has not answered it
    // within this long; the threads that wait on the database for requests are their own.
    std::chrono::milliseconds storeDeadline{900};
    int storeThreads = 8;
    // Score posts that carry a replay are played again before they count, on the game's assets
    // (empty: the installed or the build tree's).
    bool verify = true;
    // `--verify workers`: posts wait in the database for `floeguard-server verify` processes
    // instead of this process's own threads (PostgreSQL only).
    bool verifyInWorkers = false;
    std::string assets;
    int verifyWorkers = 2;
    std::size_t verifyQueue = 256;
    // Runs waiting for a verdict per player and per client address; more are refused with 429,
    // so that no one's flood takes more than a bounded share of the verifiers.
    int pendingPerPlayer = 2;
    int pendingPerAddress = 8;
    // Posts without a replay rank too (marked unverified); off, only verified runs rank.
    bool showUnverified = false;
    std::chrono::hours keepReplays{24 * 30};
    // verify: how long a worker holds a run it took; another takes it after that.
    std::chrono::seconds lease{60};
    // Peers (a load balancer) whose X-Forwarded-For names the real client.
    std::vector<std::string> trustedProxies;
    // Where the log goes instead of stderr; reopened on SIGHUP.
    std::string logFile;
    // stats: whose events to summarise, as the game's Floeguard-Environment header names them.
    std::string environment = "production";
    // The browser game's built files, served at / beside the API; empty serves none.
    std::string webRoot;
    // Pages on other origins that may call the API (CORS), as "scheme://host[:port]"; "*" lets
    // any page call it without credentials.
    std::vector<std::string> corsOrigins;
};

// What the command line asks for: serve, print the analytics summary, verify runs as a worker,
// run an operator's command, or print the help.
struct CommandLine {
    enum class Action { Serve, Stats, Verify, Admin, Help, Version } action = Action::Serve;
    ServerOptions options;
    AdminCommand admin;
};

// Returns nothing (after logging why) for an unknown option or a bad value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments);
extern const char* const kUsage;

}  // namespace fg::server
