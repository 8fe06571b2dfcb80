#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fg {

// The player's settings file (docs/settings.md), read once when the game starts. Every problem
// with it is reported once on stderr, and the game plays on with the defaults in its place.
class SettingsFile {
  public:
    // Larger is not a settings file: it is refused rather than read into memory.
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // $XDG_CONFIG_HOME/PROGRAM/settings.json, else ~/.config/PROGRAM/settings.json; empty
    // when neither variable names an absolute directory.
    static std::filesystem::path DefaultPath(std::string_view program);

    // No file (or an empty path) gives no settings, quietly. Only a regular file is read: a
    // directory, a FIFO or a device is reported and never opened for reading in a way that could
    // wait. A file that cannot be read, is too large, is not JSON or is not an object is
    // reported and gives no settings.
    static SettingsFile Read(const std::filesystem::path& file);
    // Settings that hold nothing: every key gives its default.
    SettingsFile() = default;

    // The text under `key` when it is an http or https address; otherwise `fallback`, and a
    // value of the wrong kind is reported the first time it is asked for.
    std::string WebAddress(std::string_view key, std::string_view fallback) const;
    // The flag under `key`; nothing when it is missing or, reported once, not true or false.
    std::optional<bool> Flag(std::string_view key, std::string_view whenWrong) const;

    const std::filesystem::path& file() const { return file_; }

  private:
    // Reports a wrong value of `key` unless it was reported already.
    void ReportOnce(std::string_view key, const std::string& message) const;

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace fg
