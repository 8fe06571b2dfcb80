/*
 * Maps a UTC day to its date, board name and seed, and maps a board name back to its day. The day
 * number links the two directions: the clock or a parsed name gives the number, and DayNumbered
 * derives the rest from it. A DailyRun changes nothing after construction, so each answer depends
 * only on the secret, the clock and the argument. LoadDailySecret reads the secret from a file,
 * and can first make that file.
 */
#include "server/DailyRun.h"

#include <fcntl.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

namespace fg::server {
namespace {

constexpr std::size_t kMinSecretBytes = 32;
constexpr std::uintmax_t kMaxSecretFileBytes = 4096;

std::string DateOf(std::int64_t dayNumber) {
    using namespace std::chrono;
    // Day 0 gives 1970-01-01 and day 19723 gives 2024-01-01.
    year_month_day date{sys_days{days{dayNumber}}};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

// "YYYY-MM-DD" as a day number, for real dates written in that one form only.
std::optional<std::int64_t> DayNumberOf(std::string_view date) {
    // The length check also keeps the fixed positions read below within the text: year at 0, month
    // at 5, day at 8.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(date[i])))
                return std::nullopt;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    using namespace std::chrono;
    year_month_day ymd{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                       std::chrono::day{static_cast<unsigned>(*day)}};
    // Without this check 2023-02-29 would convert to the day number of 2023-03-01, and two names
    // would share one day.
    if (!ymd.ok())
        return std::nullopt;
    return sys_days{ymd}.time_since_epoch().count();
}

// 32 bits: the seed stays short enough to read out and type as --seed.
std::uint64_t SeedOf(const std::string& secret, const std::string& date) {
    // Servers must build this text byte for byte alike, since any change to it changes every day's
    // seed.
    std::string message = "floeguard daily run " + date;
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned size = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &size);
    // Takes the first four bytes of the MAC, highest first: 01 02 03 04 gives 0x01020304, which is
    // 16909060.
    return (std::uint64_t{mac[0]} << 24) | (std::uint64_t{mac[1]} << 16) |
           (std::uint64_t{mac[2]} << 8) | std::uint64_t{mac[3]};
}

std::string Trimmed(std::string text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    return text.substr(start);
}

// Writes a fresh secret beside `file` and links it into place, so a reader never sees half of
// one and a secret another process linked first wins.
std::string MakeSecretFile(const std::filesystem::path& file) {
    // The 32 bytes become 64 hex characters, well over the minimum LoadDailySecret asks for once
    // it has trimmed the newline.
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return "the system's random source failed";
    std::string text;
    for (unsigned char b : bytes)
        text += fmt::format("{:02x}", b);
    text += '\n';
    std::string temporary = file.string() + ".XXXXXX";
    // mkstemp replaces the X's in place, so `temporary` then holds the real name. It lies in the
    // same directory because a hard link cannot cross file systems.
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
    // The sync comes before the link, so the final name does not appear before the content has
    // been flushed.
    bool written = fchmod(fd, 0600) == 0 &&
                   write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                   fsync(fd) == 0;
    close(fd);
    std::string error;
    // EEXIST counts as success: another process has linked its file first, and the caller goes on
    // to read that one.
    if (!written)
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
    else if (link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST)
        error = fmt::format("cannot make {}: {}", file.string(), std::strerror(errno));
    // This removes only the temporary name; the content lives on under the linked one.
    unlink(temporary.c_str());
    return error;
}

}  // namespace

// Looks at the prefix alone: "daily-x" passes here, but DayOfBoard finds no day in it, so it is
// neither readable nor postable.
bool IsDailyBoard(std::string_view board) {
    return board.starts_with(kDailyBoardPrefix);
}

DailyRun::DailyRun(std::string secret, Clock clock)
    : secret_(std::move(secret)), clock_(std::move(clock)) {
    // An empty Clock is the caller's way to ask for the system clock.
    if (!clock_) {
        clock_ = [] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        };
    }
}

std::int64_t DailyRun::TodayNumber() const {
    // A time of -1 gives day -1, where plain division would give 0; -86400000, the first
    // millisecond of that day, gives -1 as well.
    std::int64_t now = clock_();
    // Floor division: a clock before 1970 still falls on its own day.
    return now >= 0 ? now / kDayMilliseconds : -((-now + kDayMilliseconds - 1) / kDayMilliseconds);
}

DailyRun::Day DailyRun::DayNumbered(std::int64_t number) const {
    Day day;
    day.number = number;
    day.date = DateOf(number);
    day.board = std::string(kDailyBoardPrefix) + day.date;
    day.seed = SeedOf(secret_, day.date);
    // The end is exclusive: day 0 ends at 86400000, which is the first millisecond of day 1.
    day.endsAt = (number + 1) * kDayMilliseconds;
    return day;
}

std::optional<DailyRun::Day> DailyRun::DayOfBoard(std::string_view board) const {
    if (!IsDailyBoard(board))
        return std::nullopt;
    auto number = DayNumberOf(board.substr(kDailyBoardPrefix.size()));
    if (!number)
        return std::nullopt;
    // Only one spelling of a date parses, so the rebuilt day's board equals the name passed in.
    return DayNumbered(*number);
}

bool DailyRun::Readable(std::string_view board) const {
    auto day = DayOfBoard(board);
    return day && day->number <= TodayNumber();
}

bool DailyRun::Postable(std::string_view board) const {
    auto day = DayOfBoard(board);
    if (!day)
        return false;
    std::int64_t today = TodayNumber();
    // Day 0 ends at 86400000, so during day 1 its board takes posts while the clock is below
    // 97200000, which is 03:00 UTC.
    return day->number == today ||
           (day->number == today - 1 && clock_() < day->endsAt + kLatePostMilliseconds);
}

// On return either the secret or the error is filled, not both, so callers can test the error
// alone.
DailySecret LoadDailySecret(const std::filesystem::path& file, bool makeWhenMissing) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (!makeWhenMissing)
            return {{},
                    fmt::format("{} does not exist: give this process the serving processes' file",
                                file.string())};
        if (std::string made = MakeSecretFile(file); !made.empty())
            return {{}, made};
    }
    // Reading a pipe or a device could block or never end, so those are refused before the file is
    // opened.
    if (!std::filesystem::is_regular_file(file, error))
        return {{}, fmt::format("{} is not a regular file", file.string())};
    // file_size returns the largest possible value when it fails, so a file that has just vanished
    // is refused here as well.
    if (std::filesystem::file_size(file, error) > kMaxSecretFileBytes)
        return {
            {},
            fmt::format("{} is larger than a secret needs (4096 bytes at most)", file.string())};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the failure on `text`, not on `in`, so it passes the next check and is
    // refused for its length instead.
    text << in.rdbuf();
    if (!in)
        return {{}, fmt::format("cannot read {}", file.string())};
    std::string secret = Trimmed(text.str());
    if (secret.size() < kMinSecretBytes)
        return {{},
                fmt::format("{} must hold a secret of at least {} characters", file.string(),
                            kMinSecretBytes)};
    return {secret, {}};
}

}  // namespace fg::server
