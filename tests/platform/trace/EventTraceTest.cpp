/*
 * Writes events through a trace into a temporary file and compares the text with the expected JSON
 * lines, then checks how a path that cannot be opened is reported. Events reach the file only once
 * the world's services point at a trace.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"
#include "tests/support/LogCapture.h"

namespace fg {
namespace {

std::string Captured(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f)) {
        text.append(buffer, n);
    }
    return text;
}

TEST(EventTrace, OneLinePerEventWithFrameTimeAndEventFirstInShortestNumbers) {
    // The inner block ends the trace before the file is read back. The file itself stays open
    // until the test closes it.
    std::FILE* f = std::tmpfile();
    {
        EventTrace trace(f);
        World world;
        Trace(world, "ignored");  // no trace wired: nothing written
        world.services().trace = &trace;
        // One step makes this frame 1 at time 0.1, the values on both lines below.
        world.Step(0.1f);
        Trace(world, "hit",
              {{"target", 42}, {"damage", 2.5f}, {"cause", "champion"}, {"crit", false}});
        // The quote inside the value must come out escaped, and 0.1f must print as 0.1 rather than
        // its longer double expansion.
        Trace(world, "fort_damage", {{"health", 0.1f}, {"material", "wo\"od"}});
    }
    EXPECT_EQ(Captured(f),
              "{\"frame\":1,\"time\":0.1,\"event\":\"hit\",\"target\":42,\"damage\":2.5,"
              "\"cause\":\"champion\",\"crit\":false}\n"
              "{\"frame\":1,\"time\":0.1,\"event\":\"fort_damage\",\"health\":0.1,"
              "\"material\":\"wo\\\"od\"}\n");
    std::fclose(f);
}

TEST(EventTrace, UnwritablePathIsReported) {
    test::LogCapture messages;
    EXPECT_EQ(EventTrace::Open("/nonexistent-dir/trace.jsonl"), nullptr);
    EXPECT_EQ(
        messages.Messages(),
        std::vector<std::string>{
            "cannot write the trace /nonexistent-dir/trace.jsonl: No such file or directory"});
}

}  // namespace
}  // namespace fg
