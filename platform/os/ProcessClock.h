#pragma once

#include <optional>
#include <string_view>

namespace fg {

// Seconds since the kernel started this process, so start-up figures include loading the
// program and its libraries. The kernel keeps the start in clock ticks (1/100 s here), so the
// figure can be up to one tick too high. Nothing where /proc is not there. In the browser build,
// seconds since the page's navigation began.
std::optional<double> SecondsSinceProcessStart();

// The start time field of a /proc/PID/stat line, in clock ticks since boot; nothing for a line
// not of that form. The command name in parentheses may hold spaces and parentheses itself.
std::optional<unsigned long long> ProcessStartTicks(std::string_view statLine);

}  // namespace fg
