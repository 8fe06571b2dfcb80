// floeguard-server: the Floeguard online API (see docs/backend.md).

#include "Version.h"
#include "platform/util/Log.h"
#include "server/AnalyticsSummary.h"
#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/LogFile.h"
#include "server/PostgresStore.h"
#include "server/RecordStore.h"
#include "server/ServerOptions.h"
#include "server/Store.h"
#include "server/VerificationQueue.h"
#include "server/VerificationWorker.h"
#include "server/verify/RunVerifier.h"

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

namespace {

// Every open connection is a file descriptor; the usual soft limit of 1024 is far too few.
void RaiseOpenFileLimit() {
    rlimit limit{};
    // Raising the soft limit up to the hard one needs no privilege. When either call fails the
    // process simply goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Workers need a database that several processes take runs from under leases.
bool RefuseWorkersWithout(const fg::server::ServerOptions& options, const char* mode) {
    // True means refused, with the reason already logged; both callers then leave with status 2.
    if (fg::server::IsPostgresqlUrl(options.database))
        return false;
    fg::log::Error(
        "{}: verification workers take runs from PostgreSQL (--database postgresql://...); "
        "{} has none: with SQLite the serving process verifies (--verify on)",
        mode, options.database);
    return true;
}

// Returns the exit status: 2 when the options or assets rule out serving, 1 when the log file
// cannot be opened, 0 after a normal stop. The order of the locals matters, as they are destroyed
// in reverse: the server goes first, then the queue, whose callback refers to `api`, then the API,
// and then the store they work on.
int Serve(const fg::server::ServerOptions& options) {
    if (options.verifyInWorkers && RefuseWorkersWithout(options, "--verify workers"))
        return 2;
    // The verifier plays runs on the game's skeletons: without them every verdict would be wrong.
    fg::server::VerifierAssets assets;
    // Only a process that plays runs itself needs the assets; with workers, or with verification
    // off, the server starts without them.
    if (options.verify && !options.verifyInWorkers) {
        assets = fg::server::FindVerifierAssets(options.assets);
        if (!assets.error.empty()) {
            fg::log::Error("cannot verify runs: {} (or start with --verify off)", assets.error);
            return 2;
        }
    }
    RaiseOpenFileLimit();
    std::optional<fg::server::LogFile> logFile;
    if (!options.logFile.empty()) {
        logFile.emplace(options.logFile);
        if (!logFile->Open())
            return 1;
    }
    // A connection for each serving thread and as many for committing score posts.
    auto store = fg::server::OpenStore(
        options.database, 2 * static_cast<std::size_t>(options.threads), options.cacheTime);
    fg::server::Api api(*store, options);
    std::unique_ptr<fg::server::VerificationQueue> verification;
    // Three outcomes: workers take the runs, a queue in this process plays them, or nothing is set
    // up, which is also what happens when the store has no submissions. The worker branch
    // dereferences claims() unchecked, relying on the refusal at the top of this function to have
    // let only PostgreSQL through.
    if (options.verifyInWorkers) {
        api.VerifyInWorkers(*store->claims(), fg::server::VerifiedRulesVersions());
    } else if (options.verify && store->submissions()) {
        // Held outside the branch so that the queue lives until Serve returns. The lambdas copy
        // the asset root, but the last one keeps a reference to `api`, which is declared earlier
        // and so outlives the queue.
        verification = std::make_unique<fg::server::VerificationQueue>(
            *store->submissions(),
            [root = assets.root](const fg::server::Submission& submission) {
                return fg::server::PlaySubmission(submission, root);
            },
            fg::server::VerificationQueue::Config{
                static_cast<std::size_t>(options.verifyWorkers), options.verifyQueue,
                std::chrono::duration_cast<std::chrono::seconds>(options.keepReplays)},
            [&api](const std::string& board) { api.BoardChanged(board); });
        api.VerifyWith(*verification, fg::server::VerifiedRulesVersions());
        // The check runs each time it is called, so it sees assets that go missing or come back
        // while the server is running.
        api.CheckAssetsWith(
            assets.root, [root = assets.root] { return fg::server::MissingVerifierAssets(root); });
    }
    // Signal handling and the hang-up handler are both set up before Start, so they are in place
    // when the first connection can arrive.
    fg::server::HttpServer server(api, options);
    server.StopOnSignals();
    // Calls Open again on the same LogFile, which is how the log moves to a new file after the old
    // one has been renamed. The handler refers to the local `logFile`, which is declared before
    // the server and outlives it.
    server.OnHangUp([&logFile] {
        if (!logFile) {
            fg::log::Info("SIGHUP: the log goes to stderr, which has no file to reopen");
        } else if (logFile->Open()) {
            fg::log::Info("SIGHUP: log reopened");
        }
    });
    server.Start();
    fg::log::Info("listening on {}:{} with {} threads", options.address, server.Port(),
                  options.threads);
    // Blocks this thread until the server has stopped; the locals above must stay alive until
    // then.
    server.Wait();
    fg::log::Info("stopped");
    return 0;
}

// A worker: plays the runs pending in the database until SIGTERM or SIGINT; SIGHUP reopens its log.
int Verify(const fg::server::ServerOptions& options) {
    if (RefuseWorkersWithout(options, "verify"))
        return 2;
    // Unlike Serve, a worker has nothing to do without the assets, so a missing root always ends
    // it.
    fg::server::VerifierAssets assets = fg::server::FindVerifierAssets(options.assets);
    if (!assets.error.empty()) {
        fg::log::Error("cannot verify runs: {}", assets.error);
        return 2;
    }
    // Blocked before any thread starts, so that every thread leaves them to sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    // SIGHUP belongs in the set too: left unblocked with no handler, its default action would end
    // the process instead of reopening the log.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::optional<fg::server::LogFile> logFile;
    if (!options.logFile.empty()) {
        logFile.emplace(options.logFile);
        if (!logFile->Open())
            return 1;
    }
    auto threads = static_cast<std::size_t>(options.threads);
    // A connection for each playing thread, and one for the reports.
    fg::server::PostgresStore store(options.database, threads + 1);
    std::string name = fg::server::NewWorkerName();
    {
        // The inner scope ends the worker before "stopped" is logged and while `store`, which it
        // uses, still exists. Its last setting is a callback that answers whether the asset root
        // is complete at that moment, looking again on each call.
        fg::server::VerificationWorker worker(
            store, store,
            [root = assets.root](const fg::server::Submission& submission) {
                return fg::server::PlaySubmission(submission, root);
            },
            {name, threads, options.lease,
             std::chrono::duration_cast<std::chrono::seconds>(options.keepReplays),
             [root = assets.root] { return fg::server::MissingVerifierAssets(root).empty(); }});
        fg::log::Info("verifying runs as {}, {} at once, leases of {} s", name, threads,
                      options.lease.count());
        // SIGHUP goes round the loop again, whether or not the log could be reopened; SIGTERM and
        // SIGINT leave it.
        for (;;) {
            int signal = 0;
            sigwait(&signals, &signal);
            if (signal != SIGHUP)
                break;
            if (logFile && logFile->Open())
                fg::log::Info("SIGHUP: log reopened");
        }
        // Logged ahead of the closing brace, because it is the worker's destructor there that does
        // the waiting.
        fg::log::Info("stopping: the runs being played are decided first");
    }
    fg::log::Info("stopped");
    return 0;
}

// Prints to stdout and changes nothing. One connection is enough, as everything here runs in turn.
int Stats(const fg::server::ServerOptions& options) {
    auto store = fg::server::OpenStore(options.database, 1);
    fg::server::AnalyticsSummary summary;
    // Events are filtered as they are handed over, so only those of the chosen environment reach
    // the summary. The run counts below are not narrowed by environment.
    store->ForEachEvent([&](const fg::server::StoredEvent& event) {
        if (event.environment == options.environment)
            summary.Add(event);
    });
    std::fputs(summary.Report().c_str(), stdout);
    // A store without submissions gives null here, and the line about runs is then left out.
    if (auto* submissions = store->submissions()) {
        fg::server::SubmissionCounts counts = submissions->CountSubmissions();
        std::printf(
            "runs: %lld pending, %lld verified, %lld rejected; %lld bytes of replays kept\n",
            static_cast<long long>(counts.pending), static_cast<long long>(counts.verified),
            static_cast<long long>(counts.rejected), static_cast<long long>(counts.replayBytes));
    }
    return 0;
}

// The command's own result becomes the exit status; a log file that cannot be opened ends it with
// 1 before the database is touched.
int Admin(const fg::server::ServerOptions& options, const fg::server::AdminCommand& command) {
    std::optional<fg::server::LogFile> logFile;
    if (!options.logFile.empty()) {
        logFile.emplace(options.logFile);
        if (!logFile->Open())
            return 1;
    }
    auto records = fg::server::OpenRecordStore(options.database, 1);
    // Milliseconds since the Unix epoch, from the system clock because a steady clock has no
    // relation to calendar time. It is read once, so the whole command works with a single moment.
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    return fg::server::RunAdminCommand(command, records->admin(), now, stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // argv + 1 leaves out the program's name. An empty result means the command line was not
    // accepted, and the status is 2, as for other refused settings.
    auto line = fg::server::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line)
        return 2;
    try {
        switch (line->action) {
            case fg::server::CommandLine::Action::Help:
                std::fputs(fg::server::kUsage, stdout);
                return 0;
            case fg::server::CommandLine::Action::Version:
                std::printf("floeguard-server %s\n", fg::kVersion);
                return 0;
            case fg::server::CommandLine::Action::Stats:
                return Stats(line->options);
            case fg::server::CommandLine::Action::Verify:
                return Verify(line->options);
            case fg::server::CommandLine::Action::Admin:
                return Admin(line->options, line->admin);
            case fg::server::CommandLine::Action::Serve:
                // Checked before Serve so that a wrong folder is reported before the database is
                // opened or the port is taken. An empty webRoot skips the check.
                if (!line->options.webRoot.empty() &&
                    !std::filesystem::is_regular_file(std::filesystem::path(line->options.webRoot) /
                                                      "index.html")) {
                    fg::log::Error(
                        "--web {}: no index.html there; ./run web builds the browser "
                        "game into build-web/site",
                        line->options.webRoot);
                    return 2;
                }
                return Serve(line->options);
        }
    } catch (const std::exception& error) {
        // Whatever the chosen action throws, such as a failure to open the database, ends up here
        // as one log line and leads to status 1 below.
        fg::log::Error("{}", error.what());
    }
    return 1;
}
