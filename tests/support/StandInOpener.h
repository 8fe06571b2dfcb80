#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/ScopedEnv.h"

namespace fg::test {

// A stand-in xdg-open first on PATH, for as long as this lives: each start appends its argument
// as one line to a file, so a test sees every process the game starts to open a link.
class StandInOpener {
  public:
    StandInOpener()
        : dir_(std::filesystem::temp_directory_path() /
               ("fg-opener-" + std::to_string(::getpid()) + "-" + std::to_string(++made_))),
          path_("PATH", dir_.string() + ":" + Path()) {
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << calls().string() << "'\n";
        std::filesystem::permissions(dir_ / "xdg-open", std::filesystem::perms::owner_all);
    }
    ~StandInOpener() { std::filesystem::remove_all(dir_); }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // Every address the stand-in was started with, one a line.
    std::string Calls() const {
        std::ifstream in(calls());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Waits (a few seconds at most) until the calls hold `text`: the opener runs detached.
    bool WaitForCall(const std::string& text) const {
        for (int i = 0; i < 500 && Calls().find(text) == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Calls().find(text) != std::string::npos;
    }

  private:
    static std::string Path() {
        const char* path = std::getenv("PATH");
        return path != nullptr ? path : "/usr/bin:/bin";
    }
    std::filesystem::path calls() const { return dir_ / "calls"; }

    static inline int made_ = 0;
    std::filesystem::path dir_;
    ScopedEnv path_;
};

}  // namespace fg::test
