#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace fg::log {

enum class Level { Info, Warning, Error };

// Where messages go: stderr as "PROGRAM: <text>" (the bare text while no program name was
// handed in) unless a sink is installed (tests capture messages this way instead of
// redirecting the process's stderr).
using Sink = std::function<void(Level, std::string_view)>;

// The name that stderr's messages begin with, handed in by the program at its start.
void SetProgramName(std::string name);

void Write(Level level, std::string_view message);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void Warn(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Installs `sink` for the life of this object, restoring the previous one afterwards.
class ScopedSink {
  public:
    explicit ScopedSink(Sink sink);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    Sink previous_;
};

}  // namespace fg::log
