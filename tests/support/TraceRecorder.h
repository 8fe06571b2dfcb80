#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/trace/EventTrace.h"

namespace fg {
class World;
}

namespace fg::test {

// Records `world`'s event trace into a temporary file while it lives (or until Stop) and reads
// it back as bytes or as parsed lines.
class TraceRecorder {
  public:
    explicit TraceRecorder(World& world);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Later events go unrecorded; what was recorded stays readable.
    void Stop();

    // Everything recorded so far, byte for byte.
    std::string Text();
    // Every recorded line, parsed.
    std::vector<nlohmann::json> Lines();
    // The recorded lines of one event.
    std::vector<nlohmann::json> Events(std::string_view event);
    // The fields of each recorded line of one event, without its frame, clock and name.
    std::vector<nlohmann::json> EventFields(std::string_view event);

  private:
    World* world_;
    std::FILE* file_;
    EventTrace trace_;
};

}  // namespace fg::test
