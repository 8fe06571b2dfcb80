/*
 * Sends each message to the installed sink or, while there is none, to stderr, with the program
 * name in front once one is set. One mutex guards both the sink and the name, so messages from
 * several threads go out one at a time.
 */
#include "platform/util/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace fg::log {
namespace {

// The sink is swapped by tests and read by the network worker threads, hence the lock.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

std::string& ProgramName() {
    static std::string name;
    return name;
}

}  // namespace

void SetProgramName(std::string name) {
    std::lock_guard lock(SinkMutex());
    ProgramName() = std::move(name);
}

void Write(Level level, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    if (CurrentSink()) {
        // The lock is held during this call and is not recursive, so a sink must not log or swap
        // sinks itself.
        CurrentSink()(level, message);
        return;
    }
    const std::string& program = ProgramName();
    if (program.empty()) {
        // A string_view need not end in a null character, so the precision carries its length.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    } else {
        std::fprintf(stderr, "%s: %.*s\n", program.c_str(), static_cast<int>(message.size()),
                     message.data());
    }
}

ScopedSink::ScopedSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    previous_ = std::exchange(CurrentSink(), std::move(sink));
}

ScopedSink::~ScopedSink() {
    std::lock_guard lock(SinkMutex());
    // Nested scopes must end in reverse order, since each puts back the sink it found.
    CurrentSink() = std::move(previous_);
}

}  // namespace fg::log
