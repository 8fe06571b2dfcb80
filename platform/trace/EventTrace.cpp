/*
 * Turns game events into lines of JSON on a C stream. The free Trace function takes the frame
 * count and clock from the world and passes them to the world's EventTrace when there is one.
 * Write then builds the whole line in memory and hands it to the stream in one call. The
 * destructor closes a stream that Open created and merely flushes one that the caller supplied.
 */
#include "platform/trace/EventTrace.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/core/World.h"
#include "platform/util/Format.h"
#include "platform/util/Log.h"

namespace fg {

std::unique_ptr<EventTrace> EventTrace::Open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        log::Error("cannot write the trace {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    auto trace = std::make_unique<EventTrace>(file);
    // The constructor leaves the flag false for streams the caller closes, so it is set here for
    // the destructor to close this one.
    trace->owned_ = true;
    return trace;
}

EventTrace::~EventTrace() {
    if (owned_) {
        std::fclose(stream_);
    } else {
        std::fflush(stream_);
    }
}

namespace {

std::string JsonText(std::string_view text) {
    // dump adds the surrounding quotes and escapes quotes, backslashes and control characters. The
    // text must be valid UTF-8, because dump throws on malformed bytes.
    return nlohmann::json(std::string(text)).dump();
}

// Floats in their shortest form that reads back as the same float; JSON has no NaN or infinity.
std::string JsonFloat(float value) {
    return std::isfinite(value) ? FormatGeneral(value) : "null";
}

}  // namespace

void EventTrace::Write(long frame, double time, std::string_view event,
                       std::initializer_list<TraceField> fields) {
    // The game clock is kept in double but advances in float steps; it prints as a float.
    std::string line = "{\"frame\":" + std::to_string(frame) +
                       ",\"time\":" + JsonFloat(static_cast<float>(time)) +
                       ",\"event\":" + JsonText(event);
    for (const TraceField& f : fields) {
        line += "," + JsonText(f.key) + ":";
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    line += JsonFloat(v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    line += JsonText(v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    // A flag needs its own branch: the last one would print it as 1 or 0.
                    line += v ? "true" : "false";
                } else {
                    line += std::to_string(v);
                }
            },
            f.value);
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), stream_);
}

void Trace(World& world, std::string_view event, std::initializer_list<TraceField> fields) {
    if (EventTrace* trace = world.services().trace) {
        trace->Write(world.time().frameCount, world.time().time, event, fields);
    }
}

}  // namespace fg
