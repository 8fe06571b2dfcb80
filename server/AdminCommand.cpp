/*
 * Turns the words of an admin command line into an AdminCommand and carries it out on a
 * PlayerAdmin. ParseAdminCommand checks the words and logs what is wrong, so RunAdminCommand gets
 * either a well-formed player id or an age, depending on the verb. RunAdminCommand makes one call
 * to the store's admin side, logs the outcome and turns it into an exit status. Only the list verb
 * writes to the output stream; the other results go to the log.
 */
#include "server/AdminCommand.h"

#include "platform/util/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <map>

namespace fg::server {
namespace {

// The error text in ParseAdminCommand spells out the same 32, so the two change together.
constexpr std::size_t kPlayerIdDigits = 32;  // the 128 bits a sign-up gives, in hex
// 876000 hours, counting a year as 365 days.
constexpr long long kMaxAgeHours = 24LL * 365 * 100;

// Ids are the server's own: lower-case hex of a fixed length. Anything else is a typo, and is
// said so rather than looked up.
bool IsPlayerId(std::string_view text) {
    // The cast is needed because isdigit is undefined for a negative char. Upper-case digits are
    // refused too.
    return text.size() == kPlayerIdDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Formats milliseconds since 1970 as 19 characters, such as "1970-01-01 00:01:30" for 90000. The
// milliseconds left over are dropped.
std::string UtcTime(std::int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Builds the whole report as one text and writes it with a single call. A heading and its rows
// repeat the same column widths, so a width changed in one must change in the other. Column
// headings are left out when a section has no rows, while its count is still printed.
void WriteReport(std::FILE* out, const std::string& playerId, const PlayerReport& report) {
    std::string text = fmt::format(
        "player {}\n  signed up {} UTC\n  {}\n", playerId, UtcTime(report.createdAt),
        report.bannedAt
            ? "banned since " + UtcTime(*report.bannedAt) + " UTC: entries hidden, posts refused"
            : std::string("not banned"));
    text += fmt::format("\nentries ({})\n", report.entries.size());
    if (!report.entries.empty()) {
        text += fmt::format("  {:<24} {:>11}  {:<10}  {:<19}  {}\n", "board", "score", "verified",
                            "reached (UTC)", "extra data");
    }
    for (const PlayerReport::Entry& entry : report.entries) {
        text +=
            fmt::format("  {:<24} {:>11}  {:<10}  {:<19}  {}\n", entry.board, entry.score,
                        entry.verified ? "yes" : "no", UtcTime(entry.achievedAt), entry.extraData);
    }
    // Indexed by the stored state number, so the order matters: 0 is pending, 1 verified, 2
    // rejected. Any other number prints as "?" below.
    static constexpr const char* kStates[] = {"pending", "verified", "rejected"};
    text += fmt::format("\nsubmissions ({})\n", report.runs.size());
    if (!report.runs.empty()) {
        text += fmt::format("  {:>8}  {:<24} {:>11} {:>5}  {:<10} {:<9} {:<19}  {:<19} {:>8}  {}\n",
                            "id", "board", "score", "wave", "hero", "state", "posted (UTC)",
                            "decided (UTC)", "replay", "reason");
    }
    for (const PlayerReport::Run& run : report.runs) {
        const char* state = run.state >= 0 && run.state < 3 ? kStates[run.state] : "?";
        text += fmt::format("  {:>8}  {:<24} {:>11} {:>5}  {:<10} {:<9} {:<19}  {:<19} {:>8}  {}\n",
                            run.id, run.board, run.score, run.wave, run.hero, state,
                            UtcTime(run.postedAt), run.decidedAt ? UtcTime(*run.decidedAt) : "-",
                            run.replayBytes, run.reason);
    }
    text += fmt::format("\nanalytics events: {}\n", report.events);
    std::fputs(text.c_str(), out);
}

}  // namespace

// The last letter gives the unit and the rest must be a whole number: "30d" splits into 30 and 24
// hours each, giving 720 hours.
std::optional<std::chrono::hours> ParseAge(std::string_view text) {
    // Two characters are the shortest age, one digit and its unit. The size test comes first
    // because back() needs a non-empty text.
    if (text.size() < 2 || (text.back() != 'd' && text.back() != 'h'))
        return std::nullopt;
    long long count = 0;
    std::string_view digits = text.substr(0, text.size() - 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // The end must be reached as well, or "3x0d" would pass as 3. Zero and negative counts are
    // refused here.
    if (error != std::errc() || end != digits.data() + digits.size() || count < 1)
        return std::nullopt;
    const long long hoursEach = text.back() == 'd' ? 24 : 1;
    // Dividing the limit instead of multiplying the count keeps a huge count from overflowing. For
    // days the limit is 876000 / 24 = 36500.
    if (count > kMaxAgeHours / hoursEach)
        return std::nullopt;
    return std::chrono::hours(count * hoursEach);
}

std::optional<AdminCommand> ParseAdminCommand(const std::vector<std::string>& words,
                                              std::size_t& used) {
    using Verb = AdminCommand::Verb;
    // The transparent comparison lets the map be searched by other text types without building a
    // string.
    static const std::map<std::string, Verb, std::less<>> kVerbs = {
        {"erase", Verb::Erase},
        {"ban", Verb::Ban},
        {"unban", Verb::Unban},
        {"list", Verb::List},
        {"expire-events", Verb::ExpireEvents},
    };
    constexpr const char* kHelp = "(see --help)";
    // words[0] is the "admin" word itself and is not checked here. The size test must come first,
    // since words[1] may not exist.
    if (words.size() < 2 || !kVerbs.contains(words[1])) {
        log::Error("admin needs one of erase, ban, unban, list or expire-events {}", kHelp);
        return std::nullopt;
    }
    AdminCommand command;
    command.verb = kVerbs.find(words[1])->second;
    if (command.verb == Verb::ExpireEvents) {
        if (words.size() < 4 || words[2] != "--older-than") {
            log::Error("admin expire-events needs --older-than AGE, such as 30d or 12h {}", kHelp);
            return std::nullopt;
        }
        auto age = ParseAge(words[3]);
        if (!age) {
            log::Error(
                "admin expire-events: '{}' is no age: a whole number of days or hours, at least "
                "1h and at most 100 years, such as 30d or 12h",
                words[3]);
            return std::nullopt;
        }
        command.olderThan = *age;
        // Set only on success: four words for expire-events, three for the verbs that name a
        // player. On failure the caller's value stays as it was.
        used = 4;
        return command;
    }
    if (words.size() < 3 || !IsPlayerId(words[2])) {
        log::Error("admin {} needs a player id: the 32 lower-case hex digits a sign-up gave{}",
                   words[1], words.size() < 3 ? "" : fmt::format(", not '{}'", words[2]));
        return std::nullopt;
    }
    command.playerId = words[2];
    used = 3;
    return command;
}

// Each verb ends in its own return. A ban or unban that changes nothing still counts as success,
// so repeating one gives 0 again, while erasing a player with no rows gives 1.
int RunAdminCommand(const AdminCommand& command, PlayerAdmin& admin, std::int64_t nowMs,
                    std::FILE* out) {
    using Verb = AdminCommand::Verb;
    const std::string& player = command.playerId;
    switch (command.verb) {
        case Verb::Erase: {
            std::vector<TableRows> erased = admin.ErasePlayer(player);
            std::int64_t total = 0;
            std::string counts;
            // Adds up the rows and joins the tables into one text: 3 rows of a and 1 of b read "3
            // a, 1 b".
            for (const TableRows& table : erased) {
                total += table.rows;
                counts +=
                    fmt::format("{}{} {}", counts.empty() ? "" : ", ", table.rows, table.table);
            }
            if (total == 0) {
                log::Error("admin: no rows name player {}: nothing erased", player);
                return 1;
            }
            log::Info("admin: erased player {}: {} rows ({})", player, total, counts);
            return 0;
        }
        case Verb::Ban:
        case Verb::Unban: {
            const bool ban = command.verb == Verb::Ban;
            BanOutcome outcome = ban ? admin.Ban(player, nowMs) : admin.Unban(player);
            // Both flags must be false for an unknown player: an outcome that changed something is
            // reported as done even when the player is not known.
            if (!outcome.known && !outcome.changed) {
                log::Error("admin: no player {}", player);
                return 1;
            }
            if (!outcome.changed) {
                log::Info("admin: player {} was {} already: nothing changed", player,
                          ban ? "banned" : "not banned");
            } else if (ban) {
                log::Info(
                    "admin: banned player {}: {} entries hidden, {} runs waiting for a verdict "
                    "rejected",
                    player, outcome.entriesHidden, outcome.pendingRejected);
            } else {
                log::Info("admin: unbanned player {}: {} entries shown again", player,
                          outcome.entriesHidden);
            }
            return 0;
        }
        case Verb::List: {
            std::optional<PlayerReport> report = admin.DescribePlayer(player);
            if (!report) {
                log::Error("admin: no player {}", player);
                return 1;
            }
            WriteReport(out, player, *report);
            log::Info("admin: listed player {}: {} entries, {} submissions", player,
                      report->entries.size(), report->runs.size());
            return 0;
        }
        case Verb::ExpireEvents: {
            // The cut-off is the age taken back from now in milliseconds: 30 days are 2592000000,
            // more than 32 bits hold.
            std::int64_t before =
                nowMs -
                std::chrono::duration_cast<std::chrono::milliseconds>(command.olderThan).count();
            std::int64_t expired = admin.ExpireEvents(before);
            log::Info("admin: expired {} analytics events received before {} UTC", expired,
                      UtcTime(before));
            return 0;
        }
    }
    // Reached only with a verb value outside the enum; it counts as failure.
    return 1;
}

}  // namespace fg::server
