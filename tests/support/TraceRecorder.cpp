/*
 * Puts a trace over a temporary file into the world's services and reads that file back in layers:
 * raw text, parsed lines, the lines of one event, then those lines without their common keys. Each
 * read starts again from the beginning of the file, so nothing is consumed and reads can be
 * repeated while recording goes on.
 */
#include "tests/support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/World.h"

namespace fg::test {

TraceRecorder::TraceRecorder(World& world) : world_(&world), file_(std::tmpfile()), trace_(file_) {
    world.services().trace = &trace_;
}

TraceRecorder::~TraceRecorder() {
    Stop();
    std::fclose(file_);
}

void TraceRecorder::Stop() {
    // A trace that was installed over this one since then is left in place.
    if (world_ != nullptr && world_->services().trace == &trace_) {
        world_->services().trace = nullptr;
    }
    // Makes a second Stop do nothing, so after a Stop the destructor no longer touches the world.
    world_ = nullptr;
}

std::string TraceRecorder::Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_)) {
        text.append(buffer, n);
    }
    // Later events append after what was read.
    std::fseek(file_, 0, SEEK_END);
    return text;
}

std::vector<nlohmann::json> TraceRecorder::Lines() {
    std::vector<nlohmann::json> lines;
    std::istringstream in(Text());
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a bad line comes back as a discarded value: the test fails, but
        // reading goes on and the value stays in the list.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not a JSON trace line: " << line;
        lines.push_back(std::move(parsed));
    }
    return lines;
}

std::vector<nlohmann::json> TraceRecorder::Events(std::string_view event) {
    std::vector<nlohmann::json> found;
    for (nlohmann::json& line : Lines()) {
        if (line.value("event", "") == event) {
            found.push_back(std::move(line));
        }
    }
    return found;
}

std::vector<nlohmann::json> TraceRecorder::EventFields(std::string_view event) {
    std::vector<nlohmann::json> fields = Events(event);
    for (nlohmann::json& line : fields) {
        for (const char* key : {"frame", "time", "event"}) {
            line.erase(key);
        }
    }
    return fields;
}

}  // namespace fg::test
