/*
 * Turns the words of a command line into a CommandLine: the action to run and the options it runs
 * with. An admin command is taken off the front first, then the words of settings files are put
 * ahead of the remaining ones, and a single loop looks each option up in a table of setters that
 * check a value and write it into the options. Later words overwrite earlier ones, and precedence
 * rests on that order alone. A bad word ends the parse with nothing, so a caller never sees
 * half-filled options.
 */
#include "server/ServerOptions.h"

#include "platform/util/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace fg::server {

// The defaults quoted here are typed by hand and repeat the initialisers in ServerOptions (524288
// is its 512 * 1024), so a changed default has to be changed in both places. The extern
// declaration in the header is what gives this const external linkage.
const char* const kUsage =
    R"(usage: floeguard-server [options]        serve the Floeguard online API
       floeguard-server stats [--database URL] [--environment NAME]
                                                summarise the analytics events
       floeguard-server verify --database postgresql://... [--threads N] [--lease-seconds S]
                               [--assets DIR] [--log PATH] [--keep-replays DAYS]
                                                a worker verifying the posted runs
       floeguard-server admin erase|ban|unban|list PLAYER [--database URL] [--log PATH]
       floeguard-server admin expire-events --older-than AGE [--database URL] [--log PATH]
                                                an operator's command, in one transaction
       floeguard-server --help | --version

  admin erase PLAYER    delete every row that names the player (an erasure request)
  admin ban PLAYER      refuse the player's posts, hide their entries from every read and
                        reject their runs waiting for a verdict; running servers follow
                        within --cache-ms
  admin unban PLAYER    show their entries again and accept their posts
  admin list PLAYER     print the player's entries and submissions
  admin expire-events --older-than AGE
                        delete analytics events received more than AGE ago (30d, 12h)

  --config FILE         read options from FILE first, one "name value" a line ("port 7700"),
                        # starting a comment; options after it on the command line win
  --assets DIR          the game's art and skeletons the verifier plays with (or set
                        FLOEGUARD_ASSETS; default the installed ones, or the source tree's)
  --database URL        sqlite:PATH or postgresql://user@host:port/db
                        (default sqlite:floeguard-server.db)
  --address ADDR        address to listen on (default 127.0.0.1; 0.0.0.0 for all)
  --port N              port to listen on (default 7700; 0 picks a free one)
  --threads N           threads serving connections; verify: runs played at once (default 4)
  --leaderboards A,B    the leaderboards that accept scores (default floeguard_leaderboard)
  --max-body BYTES      largest request body accepted (default 524288: a post carries its replay)
  --timeout SECONDS     close a connection idle or stalled this long (default 10)
  --cache-ms MS         longest time the top of a board is served from memory when other
                        processes share the database (default 500)
  --store-deadline-ms MS  answer 503 when the database has not answered within MS (default 900)
  --store-threads N     threads waiting on the database for requests (default 8)
  --sign-up-limit N/S   sign-ups per client address: N per S seconds, or off (default 10/60)
  --player-limit N/S    score and analytics posts per player (default 30/60)
  --address-limit N/S   score and analytics posts per client address (default 300/60)
  --replay-limit N/S    replay downloads per client address (default 60/60)
  --trusted-proxy ADDR  a load balancer whose X-Forwarded-For names the client (repeatable)
  --log PATH            append the log to PATH instead of stderr; SIGHUP reopens it
  --environment NAME    stats: the events of builds in this environment (default production)
  --verify on|off|workers  play each posted replay again before its score ranks (default on);
                        workers: leave that to `floeguard-server verify` processes (PostgreSQL)
  --lease-seconds S     verify: a run taken is another worker's to take after S (default 60)
  --verify-workers N    threads playing replays (default 2)
  --verify-queue N      replays waiting in memory; more wait in the database (default 256)
  --pending-per-player N   runs waiting for a verdict per player; more get 429 (default 2)
  --pending-per-address N  the same per client address (default 8)
  --show-unverified on|off  rank posts without a replay too, marked unverified (default off)
  --keep-replays DAYS   how long a decided replay is kept; 0 keeps them for good (default 30)
  --web DIR             serve the browser game built in DIR at / (./run web builds it)
  --cors-origin ORIGIN  a page origin, such as https://play.example.org, that may call the
                        API from the browser (repeatable; * for any page, without credentials)
)";

namespace {

// Takes exactly "on" or "off"; for other text, such as "On" or "1", it returns false and leaves
// `out` as it was.
bool ReadSwitch(const std::string& text, bool& out) {
    if (text != "on" && text != "off")
        return false;
    out = text == "on";
    return true;
}

// Accepts `text` only when the whole of it is one number from `low` to `high`, both included, and
// writes `out` on success alone. Callers whose target is not an int name the type, because the int
// literals given as bounds would otherwise make Int ambiguous.
template <typename Int>
bool ReadNumber(const std::string& text, Int low, Int high, Int& out) {
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the check of `end` is what
    // refuses "77x". A number too large for Int, such as 70000 for a port, comes back as an error
    // instead of wrapping round. Leading blanks and a plus sign fail as well.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Empty items are dropped: "a,,b," gives a and b, while "" or "," gives an empty list, which
// --leaderboards refuses.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // After a trailing comma `start` equals the size, a position substr still accepts, giving an
    // empty item. When no comma is left, `comma - start` is at least the length that remains, so
    // substr takes the rest.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        std::string item = text.substr(start, comma - start);
        if (!item.empty())
            items.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

// "*", or a scheme, host and optional port with nothing after: what a browser sends as Origin.
bool IsCorsOrigin(const std::string& origin) {
    if (origin == "*") {
        return true;
    }
    // `host` is the index just past the scheme, and 0 when the scheme is neither http nor https.
    std::size_t host = origin.starts_with("https://") ? 8 : origin.starts_with("http://") ? 7 : 0;
    if (host == 0 || host == origin.size()) {
        return false;
    }
    return std::all_of(origin.begin() + static_cast<long>(host), origin.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '[' || c == ']';
    });
}

// The options a --config file holds, as command-line words; nothing (after logging why) when it
// cannot be read or a line is not "name value".
std::optional<std::vector<std::string>> ReadConfigFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        log::Error("cannot read the settings file {}", path);
        return std::nullopt;
    }
    std::vector<std::string> words;
    std::string line;
    // The count advances in the loop header, so lines skipped by `continue` are numbered too and a
    // logged number matches the file.
    for (int number = 1; std::getline(file, line); ++number) {
        // Without a '#' find returns npos and the whole line stays. The cut comes before the split
        // into words, so a value cannot contain '#'.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, value, extra;
        if (!(fields >> name)) {
            continue;
        }
        // A third word is an error, so a value cannot contain blanks either. `config` is refused
        // because files are expanded once, before the options are parsed, and a nested one would
        // not be opened.
        if (!(fields >> value) || (fields >> extra) || name == "config") {
            log::Error("{}:{}: expected one option name and its value, e.g. \"port 7700\"", path,
                       number);
            return std::nullopt;
        }
        // "port 7700" becomes "--port" and "7700", so a file's options go through the same checks
        // as typed ones.
        words.push_back("--" + name);
        words.push_back(value);
    }
    return words;
}

}  // namespace

// Builds `arguments` in two passes over the command line, then parses it once. With "threads 8" in
// a file f, `verify --threads 2 --config f` becomes `verify --threads 8 --threads 2`, and threads
// ends as 2 although the file was named last.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& commandLine) {
    // An operator's command comes first, its options after it.
    std::optional<AdminCommand> admin;
    std::size_t start = 0;
    if (!commandLine.empty() && commandLine[0] == "admin") {
        admin = ParseAdminCommand(commandLine, start);
        if (!admin)
            return std::nullopt;
    }
    // A settings file's options go first, so the command line's own win.
    std::vector<std::string> arguments;
    // This pass collects the words of the files only, in the order the files are named, so a later
    // file overrides an earlier one.
    for (std::size_t k = start; k < commandLine.size(); ++k) {
        if (commandLine[k] != "--config") {
            continue;
        }
        if (k + 1 == commandLine.size()) {
            log::Error("--config needs a value (see --help)");
            return std::nullopt;
        }
        auto words = ReadConfigFile(commandLine[k + 1]);
        if (!words) {
            return std::nullopt;
        }
        arguments.insert(arguments.end(), words->begin(), words->end());
    }
    for (std::size_t k = start; k < commandLine.size(); ++k) {
        if (commandLine[k] == "--config") {
            ++k;
        } else if (k == 0 && (commandLine[k] == "stats" || commandLine[k] == "verify")) {
            // The files' words are already in `arguments`, so the action has to go in at the front
            // to be found at index 0 below. It counts as an action only in first place: `--port
            // 8000 stats` ends as an unknown option.
            arguments.insert(arguments.begin(), commandLine[k]);
        } else {
            arguments.push_back(commandLine[k]);
        }
    }
    CommandLine line;
    ServerOptions& options = line.options;
    std::size_t i = 0;
    if (!arguments.empty() && (arguments[0] == "stats" || arguments[0] == "verify")) {
        line.action =
            arguments[0] == "stats" ? CommandLine::Action::Stats : CommandLine::Action::Verify;
        i = 1;
    }
    if (admin) {
        line.action = CommandLine::Action::Admin;
        line.admin = std::move(*admin);
    }
    // Makes the setter for one rate limit. The inner lambda refers to the field in `options`
    // itself, so it stays valid after `limit` has returned. A value that does not parse leaves the
    // field alone.
    auto limit = [](RateLimit& out) {
        return [&out](const std::string& value) {
            auto parsed = ParseRateLimit(value);
            if (parsed)
                out = *parsed;
            return parsed.has_value();
        };
    };
    // Each setter returns whether the value is acceptable. Some write their field before deciding,
    // which has no effect on the caller because a false discards the whole `line`. The table does
    // not look at the action, so `stats --port 8000` parses too. Repeatable options append, so
    // values from a file and from the command line add up instead of replacing one another.
    const std::map<std::string, std::function<bool(const std::string&)>> valued = {
        {"--assets", [&](const std::string& v) { return !(options.assets = v).empty(); }},
        {"--database", [&](const std::string& v) { return !(options.database = v).empty(); }},
        {"--address", [&](const std::string& v) { return !(options.address = v).empty(); }},
        {"--port",
         [&](const std::string& v) {
             return ReadNumber<std::uint16_t>(v, 0, 65535, options.port);
         }},
        {"--threads", [&](const std::string& v) { return ReadNumber(v, 1, 256, options.threads); }},
        {"--leaderboards",
         [&](const std::string& v) { return !(options.leaderboards = SplitList(v)).empty(); }},
        {"--max-body",
         [&](const std::string& v) {
             // The upper bound, 16 << 20, is 16 MiB.
             return ReadNumber<std::size_t>(v, 256, 16 << 20, options.maxBodyBytes);
         }},
        {"--timeout",
         [&](const std::string& v) {
             int seconds = 0;
             bool ok = ReadNumber(v, 1, 3600, seconds);
             options.timeout = std::chrono::seconds(seconds);
             return ok;
         }},
        {"--cache-ms",
         [&](const std::string& v) {
             int ms = 0;
             bool ok = ReadNumber(v, 0, 60000, ms);
             options.cacheTime = std::chrono::milliseconds(ms);
             return ok;
         }},
        {"--store-deadline-ms",
         [&](const std::string& v) {
             int ms = 0;
             bool ok = ReadNumber(v, 10, 60000, ms);
             options.storeDeadline = std::chrono::milliseconds(ms);
             return ok;
         }},
        {"--store-threads",
         [&](const std::string& v) { return ReadNumber(v, 1, 256, options.storeThreads); }},
        {"--sign-up-limit", limit(options.signUpsPerAddress)},
        {"--player-limit", limit(options.postsPerPlayer)},
        {"--address-limit", limit(options.postsPerAddress)},
        {"--replay-limit", limit(options.replaysPerAddress)},
        {"--log", [&](const std::string& v) { return !(options.logFile = v).empty(); }},
        {"--environment", [&](const std::string& v) { return !(options.environment = v).empty(); }},
        {"--verify",
         [&](const std::string& v) {
             // Assigned on each use, so a later `--verify on` or `--verify off` undoes an earlier
             // `workers`. In the `workers` case the assignment to `options.verify` doubles as the
             // setter's true result.
             options.verifyInWorkers = v == "workers";
             return options.verifyInWorkers ? (options.verify = true)
                                            : ReadSwitch(v, options.verify);
         }},
        {"--lease-seconds",
         [&](const std::string& v) {
             int seconds = 0;
             bool ok = ReadNumber(v, 1, 86400, seconds);
             options.lease = std::chrono::seconds(seconds);
             return ok;
         }},
        {"--verify-workers",
         [&](const std::string& v) { return ReadNumber(v, 1, 256, options.verifyWorkers); }},
        {"--verify-queue",
         [&](const std::string& v) {
             return ReadNumber<std::size_t>(v, 1, 1 << 20, options.verifyQueue);
         }},
        {"--pending-per-player",
         [&](const std::string& v) { return ReadNumber(v, 1, 1 << 20, options.pendingPerPlayer); }},
        {"--pending-per-address",
         [&](const std::string& v) {
             return ReadNumber(v, 1, 1 << 20, options.pendingPerAddress);
         }},
        {"--show-unverified",
         [&](const std::string& v) { return ReadSwitch(v, options.showUnverified); }},
        {"--keep-replays",
         [&](const std::string& v) {
             int days = 0;
             // The upper bound also keeps the product below in range: 24 * 36500 is 876000, which
             // fits an int.
             bool ok = ReadNumber(v, 0, 36500, days);
             options.keepReplays = std::chrono::hours(24 * days);
             return ok;
         }},
        {"--web", [&](const std::string& v) { return !(options.webRoot = v).empty(); }},
        {"--cors-origin",
         [&](const std::string& v) {
             options.corsOrigins.push_back(v);
             return IsCorsOrigin(v);
         }},
        {"--trusted-proxy",
         [&](const std::string& v) {
             options.trustedProxies.push_back(v);
             return !v.empty();
         }},
    };
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Returns at once, so words after it go unchecked while a bad one before it has already
        // failed: `--help --port x` asks for the help, `--port x --help` is an error.
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        // Names match exactly, so "--port=7700" is an unknown option.
        auto option = valued.find(argument);
        if (option == valued.end()) {
            log::Error("unknown option '{}' (see --help)", argument);
            return std::nullopt;
        }
        // Keeps the `++i` below from reading past the last word.
        if (i + 1 == arguments.size()) {
            log::Error("{} needs a value (see --help)", argument);
            return std::nullopt;
        }
        // The next word is the value whatever it looks like: `--log --help` names a log file
        // "--help". `i` has already moved on when the error is logged, so `arguments[i]` is the
        // value there.
        if (!option->second(arguments[++i])) {
            log::Error("bad value '{}' for {} (see --help)", arguments[i], argument);
            return std::nullopt;
        }
    }
    // An empty command line gets here as well, with the action still Serve and the defaults
    // untouched.
    return line;
}

}  // namespace fg::server
