#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace fg {

class World;

// One field of a trace line: an integer, a float, a text or a flag.
struct TraceField {
    using Value = std::variant<long long, float, std::string, bool>;

    TraceField(std::string_view k, int v) : key(k), value(static_cast<long long>(v)) {}
    TraceField(std::string_view k, long long v) : key(k), value(v) {}
    TraceField(std::string_view k, std::uint64_t v) : key(k), value(static_cast<long long>(v)) {}
    TraceField(std::string_view k, float v) : key(k), value(v) {}
    TraceField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
    TraceField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
    TraceField(std::string_view k, bool v) : key(k), value(v) {}

    std::string_view key;
    Value value;
};

// Writes one JSON object per line for each game event, with the frame, the game clock and the
// event name first. Numbers print in their shortest exact form, so the same run gives the same
// bytes on every machine.
class EventTrace {
  public:
    // Null after a message on stderr when the file cannot be created.
    static std::unique_ptr<EventTrace> Open(const std::string& path);
    // Writes to a stream the caller keeps open (tests).
    explicit EventTrace(std::FILE* stream) : stream_(stream) {}
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;
    ~EventTrace();

    void Write(long frame, double time, std::string_view event,
               std::initializer_list<TraceField> fields);

  private:
    std::FILE* stream_ = nullptr;
    bool owned_ = false;
};

// Records an event of `world` when a trace is being written; costs nothing otherwise.
void Trace(World& world, std::string_view event, std::initializer_list<TraceField> fields = {});

}  // namespace fg
