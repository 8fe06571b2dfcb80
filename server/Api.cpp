/*
 * Answers the game's HTTP requests: sign-ups, scores, board pages, replays, events, the daily run
 * and the health check. Handle first tries answers that need no store thread (the daily seed, a
 * cached page, a signed read or post by a known player) and queues the rest, which reach Route
 * through HandleNow. The queued work and its deadline share a OnceReply, so whichever finishes
 * first answers. A score goes through admission to PostAdmitted, which refuses it, stores it for
 * verification or passes it to the committer. An empty optional from the post methods means that
 * the committer now holds the reply.
 */
#include "server/Api.h"

#include "platform/util/Log.h"
#include "server/Credentials.h"
#include "server/PlayerAdmin.h"
#include "wire/Base64.h"
#include "wire/DailyRun.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <utility>
#include <variant>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>

namespace fg::server {
namespace {

using nlohmann::json;

// The game sends a three-letter name and a hero code; these bounds leave room and no more.
constexpr std::size_t kMaxExtraDataBytes = 256;
// These three bound the parsed object, while the one above bounds the raw text before it is
// parsed.
constexpr std::size_t kMaxExtraDataKeys = 8;
constexpr std::size_t kMaxExtraKeyBytes = 32;
constexpr std::size_t kMaxExtraValueBytes = 64;
// The messages in ParseEntriesQuery spell out 100, so they change with this.
constexpr std::int32_t kMaxPageRows = 100;
// A rank is one more than its index, so the last index allowed is 2147483646, whose rank
// 2147483647 still fits in 32 bits.
constexpr std::int64_t kMaxPageIndex = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kDefaultAroundRows = 5;  // as many as a page by default
// A batch over this or the two bounds below is refused whole; no part of it is stored.
constexpr std::size_t kMaxEventsPerBatch = 100;
constexpr std::size_t kMaxEventParameters = 16;
constexpr std::size_t kMaxEventTextBytes = 128;
constexpr std::size_t kMaxKnownHashes = 100000;
// Entry texts kept for signed reads, per generation: the top of each board and the entries of
// tens of thousands of active players.
constexpr std::size_t kKeptEntryTexts = 65536;
// Applied to the player id and to the secret separately, before either is looked up or hashed.
constexpr std::size_t kMaxCredentialBytes = 128;
constexpr std::size_t kMaxEnvironmentBytes = 32;
// Requests waiting for a store thread; past this many they are answered 503 at once.
constexpr std::size_t kMaxWaitingStoreCalls = 4096;
// A run is verified in well under a second; by then its place is likely free.
constexpr int kPendingRetrySeconds = 5;

// Events without the header come from a build that has no other environment.
std::optional<std::string> EnvironmentName(std::string_view header) {
    if (header.empty())
        return "production";
    // PostEvents turns an empty result into a 400, whose text names the same 32.
    if (header.size() > kMaxEnvironmentBytes)
        return std::nullopt;
    // Read as unsigned char because isalnum is undefined for negative values, which bytes above
    // 127 may otherwise be.
    for (unsigned char c : header) {
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.')
            return std::nullopt;
    }
    return std::string(header);
}

// The game sends at most 256 KiB of compressed replay; the body limit bounds it as well.
constexpr std::size_t kMaxReplayBytes = 256 * 1024;

// Wall-clock time since 1970, used for stored times and page ages. The daily run has its own clock
// in daily_->Now().
std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A reply that is sent once, by whichever answer comes first.
class OnceReply {
  public:
    explicit OnceReply(Api::Reply reply) : reply_(std::move(reply)) {}
    // Lets a late answer skip its work when the reply has already gone. The result may be out of
    // date at once, which does no harm because Send checks again.
    bool Waiting() {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(reply_);
    }
    void Send(ApiResponse response) {
        Api::Reply reply;
        {
            // Takes the reply out under the lock and calls it after the lock is released, so the
            // callback never runs with the mutex held. A second Send finds it empty and does
            // nothing. Taking it out also drops what the reply holds when Send ends, even if the
            // deadline's callback keeps this object longer.
            std::lock_guard lock(mutex_);
            reply = std::exchange(reply_, nullptr);
        }
        if (reply)
            reply(std::move(response));
    }

  private:
    std::mutex mutex_;
    Api::Reply reply_;
};

ApiResponse Error(unsigned status, std::string_view message) {
    return {status, json{{"error", message}}.dump()};
}

ApiResponse Unavailable() {
    return Error(503, "the database is unavailable");
}

// The wait is in seconds and comes from the limiter that refused.
ApiResponse TooMany(int retryAfter) {
    ApiResponse response = Error(429, "too many requests");
    response.retryAfterSeconds = retryAfter;
    return response;
}

// PostgreSQL cuts a text at a NUL and SQLite keeps it, so a text holding one would be stored
// differently by the two engines: neither stores it.
bool StorableText(std::string_view text, std::size_t maxBytes) {
    return text.size() <= maxBytes && text.find('\0') == std::string_view::npos;
}

// The order matters: the size is checked before any parsing, and ParseExtraData must accept the
// text before json::parse runs, which would throw on malformed text. The get_ref below throws on a
// value that is not text, so it relies on ParseExtraData having refused such objects.
bool ExtraDataAllowed(const std::string& text) {
    if (!StorableText(text, kMaxExtraDataBytes) || !wire::ParseExtraData(text))
        return false;
    json object = json::parse(text);
    if (object.size() > kMaxExtraDataKeys)
        return false;
    for (const auto& item : object.items()) {
        if (!StorableText(item.key(), kMaxExtraKeyBytes) ||
            !StorableText(item.value().get_ref<const std::string&>(), kMaxExtraValueBytes)) {
            return false;
        }
    }
    return true;
}

bool EventsAllowed(const std::vector<wire::AnalyticsEventDTO>& events) {
    if (events.size() > kMaxEventsPerBatch)
        return false;
    for (const wire::AnalyticsEventDTO& event : events) {
        if (!StorableText(event.name, kMaxEventTextBytes) ||
            event.parameters.size() > kMaxEventParameters)
            return false;
        for (const auto& [key, value] : event.parameters) {
            // Null for a value that is not text; such values have no length to check.
            const auto* text = std::get_if<std::string>(&value);
            if (!StorableText(key, kMaxEventTextBytes) ||
                (text && !StorableText(*text, kMaxEventTextBytes)))
                return false;
        }
    }
    return true;
}

// A query value as it stands; nothing when the name is absent.
std::optional<std::string_view> QueryText(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        auto end = query.find('&');
        std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        // The "=" must follow the name directly, so "first" does not match "firstly=3". The first
        // match wins, "first=" gives an empty value, and nothing is percent-decoded.
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
    }
    return std::nullopt;
}

// A query value of plain decimal digits within the 32-bit range; -1 when it is not one.
std::optional<std::int32_t> QueryNumber(std::string_view query, std::string_view name) {
    auto digits = QueryText(query, name);
    if (!digits)
        return std::nullopt;
    std::int32_t value = 0;
    auto [stop, error] = std::from_chars(digits->data(), digits->data() + digits->size(), value);
    // Stopping before the end counts as malformed, so "5x" gives -1 and so does an empty value. A
    // "-3" comes back as -3, which the callers refuse in the same way.
    if (error != std::errc() || stop != digits->data() + digits->size())
        return -1;
    return value;
}

// What a read of entries asks for: the page from `first`, or the rows around the caller.
struct EntriesQuery {
    bool around = false;
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// The query of a read of entries, or the answer to a malformed one.
std::variant<EntriesQuery, ApiResponse> ParseEntriesQuery(std::string_view query) {
    // With "around" present, "first" and "last" are not looked at.
    if (auto around = QueryText(query, "around")) {
        if (*around != "me")
            return Error(400, "around must be me");
        // A missing count becomes 5, while a malformed one is -1 and fails the range check below.
        auto count = QueryNumber(query, "count").value_or(kDefaultAroundRows);
        if (count < 1 || count > kMaxPageRows)
            return Error(400, "count must be a whole number from 1 to 100");
        return EntriesQuery{true, 0, count};
    }
    // In 64 bits, so that no index near the 32-bit limit wraps; the last row's rank must fit too.
    std::int64_t first = QueryNumber(query, "first").value_or(0);
    auto lastIndex = QueryNumber(query, "last");
    // Five rows when "last" is missing: first=10 reads 10 to 14. A malformed "last" is -1, which
    // is below any valid "first" and so is refused.
    std::int64_t last = lastIndex ? *lastIndex : first + 4;
    if (first < 0 || last < first || last - first >= kMaxPageRows || last >= kMaxPageIndex)
        return Error(400,
                     "first and last must be indexes from 0 to 2147483646, first <= last, at most "
                     "100 rows");
    return EntriesQuery{false, static_cast<std::int32_t>(first),
                        static_cast<std::int32_t>(last - first + 1)};
}

// The board a board's path names, the path ending in `suffix`; nothing for any other path.
std::optional<std::string_view> BoardIn(std::string_view path, std::string_view suffix) {
    // The size test keeps the prefix and the suffix from overlapping in a short path, where the
    // subtraction below would wrap around.
    if (!path.starts_with(wire::kLeaderboardsPrefix) || !path.ends_with(suffix) ||
        path.size() < wire::kLeaderboardsPrefix.size() + suffix.size())
        return std::nullopt;
    return path.substr(wire::kLeaderboardsPrefix.size(),
                       path.size() - wire::kLeaderboardsPrefix.size() - suffix.size());
}

// "{board}/entries/{player}/replay", split; nothing for any other path.
struct EntryReplayTarget {
    std::string_view board;
    std::string_view playerId;
};
std::optional<EntryReplayTarget> EntryReplayPath(std::string_view rest) {
    if (!rest.ends_with(wire::kReplaySuffix))
        return std::nullopt;
    rest.remove_suffix(wire::kReplaySuffix.size());
    const std::string entries = std::string(wire::kEntriesSuffix) + "/";
    // Searched from the end, so the player id is what follows the last mark. It may be empty,
    // which ReadEntryReplay answers with 404.
    auto mark = rest.rfind(entries);
    if (mark == std::string_view::npos)
        return std::nullopt;
    return EntryReplayTarget{rest.substr(0, mark), rest.substr(mark + entries.size())};
}

// Whether an If-None-Match list names `tag` (weak or strong) or is "*".
bool TagListed(std::string_view list, std::string_view tag) {
    // Splits at commas, trims spaces and drops the weak mark. For the tag "42" in quotes, the list
    // W/"41", "42" fails on its first item and matches on its second.
    while (!list.empty()) {
        auto end = list.find(',');
        std::string_view item = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (item.starts_with("W/"))
            item.remove_prefix(2);
        if (item == tag || item == "*")
            return true;
    }
    return false;
}

// A replay never changes, but the entry may be replaced by a better run: caches keep it a while.
constexpr const char* kReplayCacheControl = "public, max-age=300";

}  // namespace

Api::Api(Store& store, const ServerOptions& options)
    : store_(store),
      cache_(store, options.cacheTime),
      showUnverified_(options.showUnverified),
      pendingPerPlayer_(options.pendingPerPlayer),
      pendingPerAddress_(options.pendingPerAddress),
      leaderboards_(options.leaderboards.begin(), options.leaderboards.end()),
      signUpsPerAddress_(options.signUpsPerAddress),
      postsPerPlayer_(options.postsPerPlayer),
      postsPerAddress_(options.postsPerAddress),
      replaysPerAddress_(options.replaysPerAddress),
      pages_(kKeptEntryTexts),
      committer_(store),
      calls_(static_cast<std::size_t>(options.storeThreads), options.storeDeadline,
             kMaxWaitingStoreCalls) {}

// Keeps a pointer to the queue, so the queue must outlive its use here. The rules are the versions
// PostAdmitted accepts; an empty list accepts any.
void Api::VerifyWith(VerificationQueue& queue, std::vector<int> rules) {
    verification_ = &queue;
    rulesVersions_ = std::move(rules);
}

// With workers and no queue, SubmitForVerification only stores the run, and Health reports on the
// workers instead of the queue.
void Api::VerifyInWorkers(SubmissionClaims& workers, std::vector<int> rules) {
    workers_ = &workers;
    rulesVersions_ = std::move(rules);
}

// The callback runs on each health check, so its cost is paid there. The root is only shown in the
// answer.
void Api::CheckAssetsWith(std::filesystem::path root,
                          std::function<std::vector<std::string>()> missing) {
    assetRoot_ = std::move(root);
    missingAssets_ = std::move(missing);
}

// Each check adds to one list of problems, and a single entry turns the answer into a 503. A
// failed check does not stop the others, so the body still carries the figures that could be read.
ApiResponse Api::Health() {
    std::vector<std::string> problems;
    try {
        store_.Ping();
    } catch (const StoreError& error) {
        problems.push_back(fmt::format("the database cannot be reached: {}", error.what()));
    }
    json assets;
    if (missingAssets_) {
        // A verifier without its skeletons gives no verdicts: the service is not whole.
        std::vector<std::string> missing = missingAssets_();
        assets = {{"root", assetRoot_.string()}, {"missing", missing}};
        // The problem names the first missing asset; the full list is under "assets".
        if (!missing.empty()) {
            problems.push_back(fmt::format("the verifier cannot play runs: {} lacks {}",
                                           assetRoot_.string(), missing.front()));
        }
    }
    json workers;
    if (workers_) {
        // With no worker alive, posted runs wait without end: the service is not whole. Every
        // serving process says so alike, since they share the workers.
        try {
            WorkersSeen seen = workers_->SeeWorkers(kWorkerLiveWindow);
            // The age is a fraction of seconds, so 2500 ms gives 2.5. A time of 0 means that
            // nothing is pending, and the lower bound of 0 covers a stored time ahead of this
            // machine's clock.
            workers = {
                {"workers", seen.live},
                {"pending", seen.pending},
                {"oldestPendingSeconds",
                 seen.oldestPendingAt > 0
                     ? std::max<std::int64_t>(NowMilliseconds() - seen.oldestPendingAt, 0) / 1000.0
                     : 0.0},
                {"rulesVersions", rulesVersions_}};
            if (seen.live == 0) {
                problems.push_back(fmt::format(
                    "the verifier cannot play runs: no verification worker reported within {} s",
                    kWorkerLiveWindow.count()));
            }
        } catch (const StoreError&) {
            // The database's own problem is listed already.
        }
    }
    json health = {{"status", problems.empty() ? "ok" : "unavailable"},
                   {"serverTime", NowMilliseconds()}};
    if (!problems.empty())
        health["problems"] = problems;
    if (!assets.is_null())
        health["assets"] = assets;
    // Should a queue and workers both be set, the workers' figures written below replace these
    // under the same key.
    if (verification_) {
        VerificationStats stats = verification_->Stats();
        health["verification"] = {{"queued", stats.queued},
                                  {"playing", stats.playing},
                                  {"capacity", stats.capacity},
                                  {"backlog", stats.backlog},
                                  {"verified", stats.verified},
                                  {"rejected", stats.rejected},
                                  {"meanSecondsToVerdict", stats.meanSecondsToVerdict},
                                  {"rulesVersions", rulesVersions_}};
    }
    if (!workers.is_null())
        health["verification"] = workers;
    return {problems.empty() ? 200u : 503u, health.dump()};
}

// Tries the cheap answers in turn, and each one returns as soon as it has replied. The original
// reply can be called directly only up to the point where it moves into the OnceReply; after that
// it is reached through "once".
void Api::Handle(const ApiRequest& request, Reply reply) {
    // The day's seed needs no database.
    if (request.method == "GET" &&
        request.target.substr(0, request.target.find('?')) == wire::kDailyPath) {
        reply(AnnounceDaily());
        return;
    }
    if (auto page = CachedPage(request, false)) {
        reply(std::move(*page));
        return;
    }
    if (auto page = KnownSignedRead(request)) {
        reply(std::move(*page));
        return;
    }
    // Whichever comes first, the store's answer or the deadline's, is the one sent. The reply
    // goes with it: it holds the connection, which must not wait for the deadline to close.
    auto pending = std::make_shared<OnceReply>(std::move(reply));
    Reply once = [pending](ApiResponse response) { pending->Send(std::move(response)); };
    // The work and the deadline's callback can run after Handle has returned, so they share one
    // copy of the request instead of the caller's.
    auto owned = std::make_shared<const OwnedRequest>(request);
    auto late = [this, owned, pending] {
        // Checked first so that an answered request logs no error and builds no second answer.
        if (pending->Waiting())
            pending->Send(LateAnswer(owned->View()));
    };
    // True means the post has been taken, though its answer may still come from the committer, so
    // only the deadline is left to arm. False leaves "once" untouched for the store thread.
    if (KnownPost(owned->View(), once)) {
        calls_.AwaitElsewhere(std::move(late));
        return;
    }
    bool health = request.target.substr(0, request.target.find('?')) == wire::kHealthPath;
    calls_.Run([this, owned, once]() mutable { HandleNow(owned->View(), once); }, std::move(late),
               health);
}

// Serves a page to an unsigned read from memory. Nothing means that the request needs the full
// path, which also words the refusals, so a malformed query simply falls through here.
std::optional<ApiResponse> Api::CachedPage(const ApiRequest& request, bool evenIfStale) {
    if (request.method != "GET" || !request.authorization.empty())
        return std::nullopt;
    std::string_view path = request.target.substr(0, request.target.find('?'));
    if (!path.starts_with(wire::kLeaderboardsPrefix) || !path.ends_with(wire::kEntriesSuffix))
        return std::nullopt;
    std::string_view board =
        path.substr(wire::kLeaderboardsPrefix.size(),
                    path.size() - wire::kLeaderboardsPrefix.size() - wire::kEntriesSuffix.size());
    std::string_view query;
    if (auto mark = request.target.find('?'); mark != std::string_view::npos)
        query = request.target.substr(mark + 1);
    auto first = QueryNumber(query, "first").value_or(0);
    auto last = QueryNumber(query, "last");
    bool known = leaderboards_.contains(board) || (daily_ && daily_->Readable(board));
    // Only rows within the cached top qualify. A malformed "first" or "last" is -1 and fails these
    // tests too.
    if (!known || first < 0 || first >= TopPageCache::kRows ||
        (last && (*last < first || *last >= TopPageCache::kRows)))
        return std::nullopt;
    // Five rows without "last", the same default as in ParseEntriesQuery.
    std::int32_t count = last ? *last - first + 1 : 5;
    auto text = cache_.CachedAnonymousPage(std::string(board), first, count, NowMilliseconds(),
                                           evenIfStale);
    if (!text)
        return std::nullopt;
    return ApiResponse{200, std::move(*text)};
}

// The answer when the deadline passes first. The health check gets its usual shape with status
// "unavailable"; a board page is served from the cache even if stale; anything else gets a 503.
ApiResponse Api::LateAnswer(const ApiRequest& request) {
    // The target is cut to 200 characters to keep a long one from filling the log.
    log::Error("database: no answer within {} ms to {} {}", calls_.deadline().count(),
               request.method, request.target.substr(0, 200));
    std::string problem =
        fmt::format("the database did not answer within {} ms", calls_.deadline().count());
    if (request.target.substr(0, request.target.find('?')) == wire::kHealthPath) {
        return {503, json{{"status", "unavailable"},
                          {"serverTime", NowMilliseconds()},
                          {"problems", {problem}}}
                         .dump()};
    }
    if (auto page = CachedPage(request, true))
        return *page;
    return Error(503, problem);
}

// Runs on a store thread and turns a StoreError from any route into a 503. No answer from Route
// means that the committer has taken the reply, so nothing may be sent here.
void Api::HandleNow(const ApiRequest& request, Reply& reply) {
    std::optional<ApiResponse> answer;
    try {
        answer = Route(request, reply);
    } catch (const StoreError& error) {
        log::Error("database: {}", error.what());
        answer = Unavailable();
    }
    if (answer)
        reply(std::move(*answer));
}

// Matches the path without its query. For a known path the method is checked first, so a wrong one
// gets 405 before any sign-in or store call.
std::optional<ApiResponse> Api::Route(const ApiRequest& request, Reply& reply) {
    std::string_view path = request.target.substr(0, request.target.find('?'));
    std::string_view query;
    if (auto mark = request.target.find('?'); mark != std::string_view::npos)
        query = request.target.substr(mark + 1);
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";

    // Returns nothing when the method fits, and otherwise a 405 that names the method to use.
    auto onlyVia = [&](bool allowed, std::string_view method) -> std::optional<ApiResponse> {
        if (allowed)
            return std::nullopt;
        ApiResponse response = Error(405, "method not allowed");
        response.allow = method;
        return response;
    };

    if (path == wire::kHealthPath) {
        if (auto refused = onlyVia(get, "GET"))
            return *refused;
        return Health();
    }
    if (path == wire::kDailyPath) {
        if (auto refused = onlyVia(get, "GET"))
            return *refused;
        return AnnounceDaily();
    }
    if (path.starts_with(wire::kSubmissionsPrefix)) {
        if (auto refused = onlyVia(get, "GET"))
            return *refused;
        return ReadSubmission(request, path.substr(wire::kSubmissionsPrefix.size()));
    }
    if (path == wire::kSignUpPath) {
        if (auto refused = onlyVia(post, "POST"))
            return *refused;
        return SignUp(request);
    }
    if (path == wire::kAnalyticsPath) {
        if (auto refused = onlyVia(post, "POST"))
            return *refused;
        return PostEvents(request);
    }
    if (path.starts_with(wire::kLeaderboardsPrefix)) {
        std::string_view rest = path.substr(wire::kLeaderboardsPrefix.size());
        if (auto replay = EntryReplayPath(rest)) {
            if (auto refused = onlyVia(get, "GET"))
                return *refused;
            // A day's board is watchable like the main one, once its day has begun.
            const bool known = leaderboards_.contains(replay->board) ||
                               (daily_ && daily_->Readable(replay->board));
            if (!known)
                return Error(404, "unknown leaderboard");
            return ReadEntryReplay(request, std::string(replay->board), replay->playerId);
        }
        // A board path ends in one of two suffixes: scores take a POST, entries a GET. A path with
        // neither ends in the 404 below.
        for (bool scores : {true, false}) {
            std::string_view suffix = scores ? wire::kScoresSuffix : wire::kEntriesSuffix;
            if (!rest.ends_with(suffix))
                continue;
            std::string_view board = rest.substr(0, rest.size() - suffix.size());
            if (auto refused = onlyVia(scores ? post : get, scores ? "POST" : "GET"))
                return *refused;
            // The board is checked before the caller signs in, so an unknown board costs no
            // credential lookup.
            if (auto refused = RefuseBoard(board, scores))
                return *refused;
            if (scores)
                return PostScore(request, std::string(board), reply);
            return ReadEntries(request, std::string(board), query);
        }
    }
    return Error(404, "not found");
}

// Returns nothing when the board may be used. The configured boards can always be read and posted
// to. A day's board that can be read but no longer posted to gives 409 for a post, and a name that
// is neither gives 404.
std::optional<ApiResponse> Api::RefuseBoard(std::string_view board, bool post) {
    if (leaderboards_.contains(board))
        return std::nullopt;
    if (!daily_ || !daily_->Readable(board))
        return Error(404, "unknown leaderboard");
    if (post && !daily_->Postable(board))
        return Error(409, wire::kDailyRunOver);
    return std::nullopt;
}

ApiResponse Api::AnnounceDaily() {
    if (!daily_)
        return Error(404, "this server runs no daily run");
    DailyRun::Day today = daily_->Today();
    std::int64_t now = daily_->Now();
    ApiResponse response{200, wire::ToJson(wire::DailyRunDTO{today.date, today.seed, today.board,
                                                             today.endsAt, now})};
    // Every client may keep it until the turn, and no longer.
    std::int64_t seconds = std::max<std::int64_t>(0, (today.endsAt - now) / 1000);
    response.headers.emplace_back("Cache-Control", fmt::format("public, max-age={}", seconds));
    return response;
}

// Returns nothing on success, with the caller filled in. An unknown id and a wrong secret get the
// same refusal, so the answer does not tell which of them was wrong.
std::optional<ApiResponse> Api::Authenticate(const ApiRequest& request, Caller& caller) {
    auto credentials = wire::ParseAuthorizationValue(request.authorization);
    auto refuse = [] {
        ApiResponse response = Error(401, "sign in first: the player id or secret is wrong");
        response.challenge = true;
        return response;
    };
    if (!credentials || credentials->playerId.size() > kMaxCredentialBytes ||
        credentials->secret.size() > kMaxCredentialBytes) {
        return refuse();
    }
    std::optional<std::string> hash = KnownHash(credentials->playerId);
    // The store is asked only when the hash is not in memory, and without holding the lock, so a
    // slow database does not hold up other sign-ins.
    if (!hash) {
        hash = store_.FindSecretHash(credentials->playerId);
        if (!hash)
            return refuse();
        // Another thread may have added the same player in the meantime; emplace then leaves that
        // entry as it is.
        std::lock_guard lock(hashesMutex_);
        // At the limit the whole map is dropped, not a single entry. Players then cost one store
        // lookup each until they are known again.
        if (knownHashes_.size() >= kMaxKnownHashes)
            knownHashes_.clear();
        knownHashes_.emplace(credentials->playerId, *hash);
    }
    // The secret is checked against the hash on every request, whether the hash came from memory
    // or from the store.
    if (!SecretMatches(credentials->secret, *hash))
        return refuse();
    caller.playerId = std::move(credentials->playerId);
    return std::nullopt;
}

// Nothing means only that the hash is not in memory, not that the player does not exist. The
// roster version is compared under the same lock as the map, so the map and the version it belongs
// to change together.
std::optional<std::string> Api::KnownHash(const std::string& playerId) {
    std::lock_guard lock(hashesMutex_);
    // An erased player's secret must stop working here too.
    if (std::int64_t roster = store_.RosterVersion(); roster != hashesRoster_) {
        knownHashes_.clear();
        hashesRoster_ = roster;
    }
    if (auto it = knownHashes_.find(playerId); it != knownHashes_.end())
        return it->second;
    return std::nullopt;
}

// Limited by address, as there is no player yet. The store gets the hash, and the plain secret
// leaves in this one answer, so it cannot be read back later.
ApiResponse Api::SignUp(const ApiRequest& request) {
    if (auto wait = signUpsPerAddress_.Take(request.clientAddress))
        return TooMany(*wait);
    wire::PlayerCredentialsDTO credentials = NewPlayerCredentials();
    store_.AddPlayer(credentials.playerId, HashSecret(credentials.secret), NowMilliseconds());
    return {201, wire::ToJson(credentials)};
}

// The order is deliberate. The address limit comes before the sign-in, so failed sign-ins use it
// up as well. The player limit comes after, because the id is only proven then. The ban is looked
// up last. Returns nothing when the write may go on.
std::optional<ApiResponse> Api::AdmitWrite(const ApiRequest& request, Caller& caller) {
    if (auto wait = postsPerAddress_.Take(request.clientAddress))
        return TooMany(*wait);
    if (auto refused = Authenticate(request, caller))
        return refused;
    if (auto wait = postsPerPlayer_.Take(caller.playerId))
        return TooMany(*wait);
    if (store_.IsBanned(caller.playerId))
        return Error(403, kBannedReason);
    return std::nullopt;
}

// An empty result means that PostAdmitted has moved the reply to the committer.
std::optional<ApiResponse> Api::PostScore(const ApiRequest& request, const std::string& board,
                                          Reply& reply) {
    Caller caller;
    if (auto refused = AdmitWrite(request, caller))
        return *refused;
    return PostAdmitted(request, board, caller, reply);
}

// Takes a post on the calling thread when the player's hash is in memory. False must leave
// everything as it was, because the same request then runs through AdmitWrite; a limit taken
// before the last "return false" would be charged twice.
bool Api::KnownPost(const ApiRequest& request, Reply& reply) {
    // With verification a post may read and write submissions: always on a store thread.
    if (request.method != "POST" || request.authorization.empty() || verifying())
        return false;
    std::optional<std::string_view> name =
        BoardIn(request.target.substr(0, request.target.find('?')), wire::kScoresSuffix);
    // Searches the configured boards only, so a post to a day's board goes to a store thread.
    auto board = name ? leaderboards_.find(*name) : leaderboards_.end();
    auto credentials = wire::ParseAuthorizationValue(request.authorization);
    if (board == leaderboards_.end() || !credentials ||
        credentials->playerId.size() > kMaxCredentialBytes ||
        credentials->secret.size() > kMaxCredentialBytes)
        return false;
    std::optional<std::string> hash = KnownHash(credentials->playerId);
    if (!hash || !SecretMatches(credentials->secret, *hash))
        return false;
    // As AdmitWrite, in its order, the signature already known to be good.
    Caller caller{std::move(credentials->playerId)};
    std::optional<ApiResponse> answer;
    if (auto wait = postsPerAddress_.Take(request.clientAddress))
        answer = TooMany(*wait);
    else if (auto late = postsPerPlayer_.Take(caller.playerId))
        answer = TooMany(*late);
    else if (store_.IsBanned(caller.playerId))
        answer = Error(403, kBannedReason);
    else
        answer = PostAdmitted(request, *board, caller, reply);
    // Without an answer the committer holds the reply, and the post still counts as taken.
    if (answer)
        reply(std::move(*answer));
    return true;
}

// Checks the body and then ends in one of three ways: an answer at once, a stored submission
// waiting for its verdict, or a write given to the committer, which replies later. The last one
// returns nothing.
std::optional<ApiResponse> Api::PostAdmitted(const ApiRequest& request, const std::string& board,
                                             Caller& caller, Reply& reply) {
    auto post = wire::ParseScorePost(request.body);
    if (!post)
        return Error(400, "the body must be {\"score\": integer, \"extraData\": text}");
    // This range is what makes the later casts of the score to 32 bits exact.
    if (post->score < 0 || post->score > std::numeric_limits<std::int32_t>::max())
        return Error(400, "the score must be a whole number from 0 to 2147483647");
    // Done before the check, so a post without extra data is checked and stored as an empty
    // object.
    if (post->extraData.empty())
        post->extraData = "{}";
    if (!ExtraDataAllowed(post->extraData))
        return Error(400, "the extra data must be a small JSON object of short texts without NUL");
    const bool daily = IsDailyBoard(board);
    if (daily && !verifying())
        return Error(503, "this server verifies no runs, so its daily boards take none");
    if (verifying()) {
        // A post with rules 0 passes, and so does any version when the list is empty. Otherwise
        // the version must be one that the verifier plays; a 422 lists those.
        if (post->rules != 0 && !rulesVersions_.empty() &&
            std::find(rulesVersions_.begin(), rulesVersions_.end(), post->rules) ==
                rulesVersions_.end()) {
            return ApiResponse{
                422, json{{"error", wire::kUpdateToRankOnline}, {"rulesVersions", rulesVersions_}}
                         .dump()};
        }
        if (!post->replay.empty())
            return SubmitForVerification(caller, request, board, *post);
        // A daily board ranks only runs played on its seed, which only a replay shows.
        if (!showUnverified_ || daily)
            return ApiResponse{202, json{{"state", "unverified"}}.dump()};
    }
    // The player id and the extra data are moved out, so neither can be used after this call. The
    // callback may run after this method has returned, so it owns the reply and its own copy of
    // the board name.
    committer_.Submit(
        {board, std::move(caller.playerId), static_cast<std::int32_t>(post->score),
         std::move(post->extraData), NowMilliseconds()},
        [this, board, unverified = verifying(),
         reply = std::move(reply)](std::optional<SubmitResult> result) {
            if (!result) {
                reply(Unavailable());
                return;
            }
            // A post that does not beat the entry leaves the cached pages valid, so they are kept.
            if (result->improved)
                cache_.Invalidate(board);
            // These come from the entry on the board, so a weaker run is answered with the better
            // score already there.
            json answer = {{"score", result->entry.score}, {"rank", result->entry.rank}};
            if (unverified)
                answer["state"] = "unverified";
            reply({200, answer.dump()});
        });
    return std::nullopt;
}

// Stores the run with its replay as a pending submission and answers 202 with its number, which
// ReadSubmission then takes. The score does not reach the board here.
ApiResponse Api::SubmitForVerification(const Caller& caller, const ApiRequest& request,
                                       const std::string& board, const wire::ScorePostDTO& post) {
    SubmissionStore* submissions = store_.submissions();
    auto replay = wire::DecodeBase64(post.replay);
    // The limit applies to the decoded bytes, not to the longer base64 text.
    if (!replay || replay->size() > kMaxReplayBytes)
        return Error(400, "the replay must be base64 of at most 262144 bytes");
    if (!submissions)
        return Error(503, "this store keeps no replays");
    // Counts the runs still waiting for this player and for this address; reaching either limit
    // refuses the post. When both are reached, the message speaks of the player's own runs.
    PendingCounts pending = submissions->CountPending(caller.playerId, request.clientAddress);
    if (pending.player >= pendingPerPlayer_ || pending.address >= pendingPerAddress_) {
        ApiResponse response =
            Error(429, pending.player >= pendingPerPlayer_
                           ? "your earlier runs are still being verified: post again once they "
                             "are decided"
                           : "too many runs from this address are being verified: post again "
                             "once they are decided");
        response.retryAfterSeconds = kPendingRetrySeconds;
        return response;
    }
    Submission submission;
    submission.board = board;
    submission.playerId = caller.playerId;
    submission.score = static_cast<std::int32_t>(post.score);
    submission.extraData = post.extraData;
    submission.wave = post.wave;
    // The hero comes from the extra data's character code and stays at its default when that
    // cannot be parsed.
    submission.hero = wire::ParseExtraData(post.extraData)
                          .value_or(wire::LeaderboardExtraDataDTO{})
                          .characterCode;
    submission.replay = std::move(*replay);
    submission.postedAt = NowMilliseconds();
    submission.address = request.clientAddress;
    std::int64_t id = submissions->AddSubmission(submission);
    // An id of 0 means that the store kept nothing because the day's run was already played. The
    // post gets a 409 and is not queued.
    if (id == 0) {
        return {409, json{{"error", wire::kDailyRunPlayedAlready}, {"state", "practice"}}.dump()};
    }
    // Workers in other processes hear of it from the database itself.
    if (verification_)
        verification_->Enqueue(id, submission.playerId, submission.address);
    return {202, json{{"state", "pending"}, {"submission", id}}.dump()};
}

// Lets a player follow a posted run by the number that the 202 gave.
ApiResponse Api::ReadSubmission(const ApiRequest& request, std::string_view digits) {
    Caller caller;
    if (auto refused = Authenticate(request, caller))
        return *refused;
    std::int64_t id = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole text must be a positive number, so "12a", "0" and an empty text are refused before
    // the store is asked.
    if (error != std::errc() || stop != digits.data() + digits.size() || id <= 0)
        return Error(400, "a submission is named by its number");
    SubmissionStore* submissions = store_.submissions();
    std::optional<Submission> found = submissions ? submissions->FindSubmission(id) : std::nullopt;
    // Another player's submission is not this caller's business, not even that it exists.
    if (!found || found->playerId != caller.playerId)
        return Error(404, "no such submission of yours");
    // Indexed by the value of Submission::State, so the order here must match that enum.
    static constexpr const char* kStates[] = {"pending", "verified", "rejected"};
    json answer = {{"submission", found->id},
                   {"state", kStates[static_cast<int>(found->state)]},
                   {"score", found->score},
                   {"wave", found->wave},
                   {"postedAt", found->postedAt}};
    if (found->state == Submission::State::Rejected)
        answer["reason"] = found->reason;
    return {200, answer.dump()};
}

// Needs no sign-in, so the limit goes by address. A missing replay is answered by its cause: 404
// when there is no entry or no verified run behind it, 410 when the run is known but its bytes are
// gone.
ApiResponse Api::ReadEntryReplay(const ApiRequest& request, const std::string& board,
                                 std::string_view playerId) {
    if (auto wait = replaysPerAddress_.Take(request.clientAddress))
        return TooMany(*wait);
    SubmissionStore* submissions = verifying() ? store_.submissions() : nullptr;
    if (!submissions)
        return Error(404, "this board keeps no replays: its scores are not verified");
    if (playerId.empty() || playerId.size() > kMaxCredentialBytes)
        return Error(404, "no entry of that player on this board");
    const std::string player(playerId);
    std::optional<Submission> run = submissions->FindEntrySubmission(board, player);
    if (!run) {
        if (!store_.FindEntry(board, player))
            return Error(404, "no entry of that player on this board");
        return Error(404, "this entry has no replay: no verified run made it");
    }
    if (run->replay.empty())
        return Error(410, "this entry's replay is no longer kept");
    // The submission names the run: a better one replaces the entry under another tag.
    std::string tag = fmt::format("\"{}\"", run->id);
    ApiResponse response;
    // A caller that already has this run gets a 304 without a body, but with the same headers as a
    // full answer.
    if (TagListed(request.ifNoneMatch, tag)) {
        response.status = 304;
    } else {
        response.body.assign(run->replay.begin(), run->replay.end());
    }
    response.headers = {{"Content-Type", "application/zlib"},
                        {"Cache-Control", kReplayCacheControl},
                        {"ETag", tag}};
    return response;
}

// Reads the rows around the caller, a page from the anonymous cache, or a page that also carries
// the caller's own entry.
ApiResponse Api::ReadEntries(const ApiRequest& request, const std::string& board,
                             std::string_view query) {
    auto parsed = ParseEntriesQuery(query);
    if (auto* malformed = std::get_if<ApiResponse>(&parsed))
        return std::move(*malformed);
    const EntriesQuery& wanted = std::get<EntriesQuery>(parsed);
    Caller caller;
    // Credentials that are sent must be right, even for a page that anyone may read; a wrong
    // secret gets 401, not the anonymous page.
    if (wanted.around || !request.authorization.empty()) {
        if (auto refused = Authenticate(request, caller))
            return *refused;
    }
    if (wanted.around)
        return {200, pages_.Write(store_.ReadAround(board, caller.playerId, wanted.count),
                                  NowMilliseconds())};
    // The id is empty exactly when no credentials were sent, since Authenticate fills it in or
    // refuses.
    if (caller.playerId.empty())
        return {200, cache_.AnonymousPage(board, wanted.first, wanted.count, NowMilliseconds())};
    return {200,
            pages_.Write(store_.ReadPageFor(board, wanted.first, wanted.count, caller.playerId),
                         NowMilliseconds())};
}

// The same answer as a signed ReadEntries, given without a store thread when the player's hash and
// the rows are already known. Nothing sends the request to the full path, which also words the
// errors.
std::optional<ApiResponse> Api::KnownSignedRead(const ApiRequest& request) {
    if (request.method != "GET" || request.authorization.empty())
        return std::nullopt;
    std::string_view path = request.target.substr(0, request.target.find('?'));
    std::optional<std::string_view> board = BoardIn(path, wire::kEntriesSuffix);
    // Days' boards are left to the full path, where RefuseBoard decides whether they can be read.
    if (!board || !leaderboards_.contains(*board))
        return std::nullopt;
    // What follows the path is empty or starts with "?", which is cut off below.
    std::string_view query = request.target.substr(path.size());
    auto parsed = ParseEntriesQuery(query.empty() ? query : query.substr(1));
    const auto* wanted = std::get_if<EntriesQuery>(&parsed);
    auto credentials = wire::ParseAuthorizationValue(request.authorization);
    if (!wanted || !credentials || credentials->playerId.size() > kMaxCredentialBytes ||
        credentials->secret.size() > kMaxCredentialBytes)
        return std::nullopt;
    std::optional<std::string> hash = KnownHash(credentials->playerId);
    if (!hash || !SecretMatches(credentials->secret, *hash))
        return std::nullopt;
    const std::string name(*board);
    std::optional<PageWithEntry> page =
        wanted->around
            ? store_.KnownAround(name, credentials->playerId, wanted->count)
            : store_.KnownPageFor(name, wanted->first, wanted->count, credentials->playerId);
    // The store could not answer from what it already holds, so the full read is needed.
    if (!page)
        return std::nullopt;
    return ApiResponse{200, pages_.Write(*page, NowMilliseconds())};
}

// Goes through AdmitWrite, so events draw on the same address and player limits as scores.
ApiResponse Api::PostEvents(const ApiRequest& request) {
    Caller caller;
    if (auto refused = AdmitWrite(request, caller))
        return *refused;
    auto events = wire::ParseAnalyticsBatch(request.body);
    if (!events)
        return Error(400, "the body must be {\"events\": [{\"name\", \"time\", \"parameters\"}]}");
    if (!EventsAllowed(*events))
        return Error(400, "too many events or parameters, or texts too long or holding NUL");
    auto environment = EnvironmentName(request.environment);
    if (!environment)
        return Error(400, "Floeguard-Environment must be a name of up to 32 letters, digits, -_.");
    // The received time is the server's, taken once, so a whole batch shares it.
    store_.AddEvents(caller.playerId, *environment, NowMilliseconds(), *events);
    return {202, json{{"accepted", events->size()}}.dump()};
}

}  // namespace fg::server
