/*
 * Checks reading a process's start time from a line in the format of Linux's /proc stat file, and
 * the age of the running process worked out on the live system.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/os/ProcessClock.h"

namespace fg {
namespace {

TEST(ProcessClock, StartTicksComeFromFieldTwentyTwo) {
    struct Case {
        std::string_view line;
        std::optional<unsigned long long> ticks;
    };
    const std::vector<Case> cases{
        {"4242 (floeguard) S 1 4242 4242 0 -1 4194560 963 0 0 0 3 1 0 0 20 0 9 0 123456 "
         "836313088 9000 18446744073709551615",
         123456},
        // A command name with spaces and a closing parenthesis of its own.
        {"7 (a b) c) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99 1 1", 99},
        {"7 (short) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},
        {"7 (bad) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12x 1 1", std::nullopt},
        {"no name at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcessStartTicks(c.line), c.ticks) << c.line;
    }
}

TEST(ProcessClock, ThisProcessStartedInThePast) {
    std::optional<double> seconds = SecondsSinceProcessStart();
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GE(*seconds, 0);
    // A loose limit that still catches a mistake in units.
    EXPECT_LT(*seconds, 24 * 3600);
}

}  // namespace
}  // namespace fg
