/*
 * Loads a program's JSON settings once and answers typed lookups from memory. Read does not fail:
 * a file it cannot use is logged and leaves the settings without loaded values, so lookups take
 * their defaults. A wrong value affects only its own key.
 */
#include "platform/os/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/LinkOpener.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

std::filesystem::path AbsoluteDirFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path dir(value);
    // A relative base directory is invalid and ignored, as the XDG convention asks.
    return dir.is_absolute() ? dir : std::filesystem::path();
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// The file's bytes, or why there are none. Opened without waiting (a FIFO with no writer would
// otherwise hold the game at start for good), then checked to be a regular file before a read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& why) {
    // O_CLOEXEC keeps the descriptor out of programs the game starts, and O_NOCTTY keeps a
    // terminal device opened by mistake from becoming the controlling one.
    FileDescriptor in{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (fstat(in.fd, &status) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
        return std::nullopt;
    }
    // Turns a large file away before reading any of it; a size of exactly kMaxBytes is still
    // accepted.
    if (static_cast<std::size_t>(status.st_size) > SettingsFile::kMaxBytes) {
        why = "it is larger than " + std::to_string(SettingsFile::kMaxBytes / 1024) + " KiB";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(in.fd, buffer, sizeof buffer);
        // A signal interrupted the read before any bytes came, so it is simply tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        // Checked again while reading, because the file may have grown since fstat or report a
        // smaller size than it delivers.
        if (bytes.size() + static_cast<std::size_t>(n) > SettingsFile::kMaxBytes) {
            why = "it is larger than " + std::to_string(SettingsFile::kMaxBytes / 1024) + " KiB";
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

// With XDG_CONFIG_HOME=/cfg, the program "game" gets /cfg/game/settings.json; with only
// HOME=/home/u it gets /home/u/.config/game/settings.json. When neither is an absolute path the
// result is empty, which Read takes as no file.
std::filesystem::path SettingsFile::DefaultPath(std::string_view program) {
    std::filesystem::path base = AbsoluteDirFromEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::filesystem::path home = AbsoluteDirFromEnv("HOME");
        if (home.empty()) {
            return {};
        }
        base = home / ".config";
    }
    return base / program / "settings.json";
}

SettingsFile SettingsFile::Read(const std::filesystem::path& file) {
    SettingsFile settings;
    // Set before any early return, so later messages can name the file.
    settings.file_ = file;
    std::error_code error;
    // symlink_status: a dangling link is there, and worth a word; a missing file is not.
    if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return settings;
    }
    std::string why;
    std::optional<std::string> bytes = ReadRegularFile(file, why);
    if (!bytes) {
        log::Warn("cannot read settings '{}' ({}); using the defaults", file.string(), why);
        return settings;
    }
    // With exceptions off, a syntax error yields a discarded value, which has to be tested before
    // any other use.
    nlohmann::json values = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
    if (values.is_discarded()) {
        log::Warn("settings '{}' is not valid JSON; using the defaults", file.string());
        return settings;
    }
    // Valid JSON may still be a list or a number; the lookups by key need an object.
    if (!values.is_object()) {
        log::Warn("settings '{}' must hold a JSON object; using the defaults", file.string());
        return settings;
    }
    settings.values_ = std::move(values);
    return settings;
}

void SettingsFile::ReportOnce(std::string_view key, const std::string& message) const {
    // The insert succeeds only the first time a key is seen, so a setting that is looked up
    // repeatedly warns once. The key alone decides: a different message for the same key is
    // dropped as well.
    if (reported_.insert(std::string(key)).second) {
        log::Warn("settings '{}': {}", file_.string(), message);
    }
}

// A missing key gives the fallback silently, while a wrong type or a refused address also warns.
// The type is tested first because get_ref needs a string.
std::string SettingsFile::WebAddress(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(fallback);
    }
    if (!it->is_string() || !IsWebAddress(it->get_ref<const std::string&>())) {
        ReportOnce(key,
                   fmt::format("\"{}\" must be an http or https address; using {}", key, fallback));
        return std::string(fallback);
    }
    return it->get<std::string>();
}

// Nothing is returned both for a missing key and for a wrong value, so the caller supplies the
// default; `whenWrong` only words the warning. Values such as 1 or "true" are not converted and
// count as wrong.
std::optional<bool> SettingsFile::Flag(std::string_view key, std::string_view whenWrong) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    if (!it->is_boolean()) {
        ReportOnce(key, fmt::format("\"{}\" must be true or false; {}", key, whenWrong));
        return std::nullopt;
    }
    return it->get<bool>();
}

}  // namespace fg
