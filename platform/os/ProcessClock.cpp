/*
 * Finds how long the process has run by subtracting its start time from the boot clock. The start
 * is cut out of the kernel's stat line as text and turned from ticks into seconds. An unreadable
 * or malformed line gives nothing, not zero.
 */
#include "platform/os/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace fg {

std::optional<unsigned long long> ProcessStartTicks(std::string_view statLine) {
    // After the command name come the state (field 3) and more fields; the start is field 22.
    std::size_t nameEnd = statLine.rfind(')');
    if (nameEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = statLine.substr(nameEnd + 1);
    // The state, field 3, has index 0 here, so field 22 has index 22 - 3 = 19.
    constexpr int kFieldsBeforeStart = 19;
    for (int field = 0;; ++field) {
        std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(begin);
        std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == kFieldsBeforeStart) {
            unsigned long long ticks = 0;
            auto [last, error] = std::from_chars(rest.data(), rest.data() + end, ticks);
            // Digits must fill the whole field: "12x" stops early and is refused, as is a number
            // too large for the type.
            if (error != std::errc{} || last != rest.data() + end) {
                return std::nullopt;
            }
            return ticks;
        }
        rest.remove_prefix(end);
    }
}

std::optional<double> SecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<unsigned long long> ticks = ProcessStartTicks(line);
    long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The kernel counts the start on the boot clock, which also runs while suspended.
    if (!ticks || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return std::nullopt;
    }
    double sinceBoot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // At 100 ticks per second, a start of 250 ticks and a clock at 10 s give 10 - 2.5 = 7.5 s.
    return sinceBoot - static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond);
}

}  // namespace fg
