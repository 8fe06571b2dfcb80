/*
 * Picks a folder for replays, writes a new one under the next sequence number and deletes the
 * oldest beyond the limit. The directory listing is the only record kept: ArchiveReplay reads it
 * through ArchivedRuns, which takes the files whose names Sequence can parse. Age is judged by
 * that number and not by the date in the name, so a changed clock does not alter which run counts
 * as oldest.
 */
#include "app/ReplayArchive.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string>
#include <vector>

#include "platform/util/Log.h"

namespace fg::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "run-";
constexpr std::string_view kExtension = ".fgreplay";

// The sequence number of an archived run's file name, if it is one.
std::optional<unsigned long> Sequence(const fs::path& file) {
    std::string name = file.filename().string();
    if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) {
        return std::nullopt;
    }
    unsigned long n = 0;
    const char* first = name.data() + kPrefix.size();
    // Reading stops at the first non-digit, so "run-000012-..." gives 12. No digits, a minus sign
    // or a number too large for the type gives none.
    auto [end, ec] = std::from_chars(first, name.data() + name.size(), n);
    if (ec != std::errc() || end == first) {
        return std::nullopt;
    }
    return n;
}

std::vector<std::pair<unsigned long, fs::path>> ArchivedRuns(const fs::path& directory) {
    std::vector<std::pair<unsigned long, fs::path>> runs;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec)) {
        if (auto n = Sequence(entry.path()); n && entry.is_regular_file(ec)) {
            runs.emplace_back(*n, entry.path());
        }
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

}  // namespace

std::optional<fs::path> ReplayArchiveDirectory(const char* xdgStateHome, const char* home) {
    // A relative XDG_STATE_HOME is invalid by the XDG rules and ignored.
    if (xdgStateHome && xdgStateHome[0] == '/') {
        return fs::path(xdgStateHome) / "floeguard" / "replays";
    }
    if (home && home[0] != '\0') {
        return fs::path(home) / ".local" / "state" / "floeguard" / "replays";
    }
    return std::nullopt;
}

std::optional<fs::path> ArchiveReplay(const fs::path& directory, const Replay& replay) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        log::Error("cannot keep this run's replay in {}: {}", directory.string(), ec.message());
        return std::nullopt;
    }
    auto runs = ArchivedRuns(directory);
    unsigned long sequence = runs.empty() ? 1 : runs.back().first + 1;
    std::time_t now = std::time(nullptr);
    fs::path file = directory / fmt::format("{}{:06}-{:%Y%m%d-%H%M%S}{}", kPrefix, sequence,
                                            fmt::localtime(now), kExtension);
    // Written before anything is deleted, so a failed write costs no older replay.
    if (!WriteReplayFile(file, replay)) {
        return std::nullopt;
    }
    // The new number is the highest, so appending keeps the list sorted.
    runs.emplace_back(sequence, file);
    // Adding on the left avoids unsigned wrap-around when fewer than five runs exist. With seven,
    // i stops at 2 and the two oldest go.
    for (std::size_t i = 0; i + kKeptReplays < runs.size(); ++i) {
        fs::remove(runs[i].second, ec);
    }
    return file;
}

}  // namespace fg::app
