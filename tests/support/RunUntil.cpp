/*
 * Turns a limit in seconds into a number of steps and leaves the waiting to a bounded loop that
 * checks before each attempt.
 */
#include "tests/support/RunUntil.h"

#include <cmath>

#include "platform/core/World.h"

namespace fg::test {

bool RunUntil(World& world, float step, const std::function<bool()>& done, float limitSeconds) {
    // Rounded up: 0.25 s in steps of 0.1 s allows 3 steps.
    const int steps = static_cast<int>(std::ceil(limitSeconds / step));
    return RepeatUntil(
        done, [&] { world.Step(step); }, steps);
}

bool RepeatUntil(const std::function<bool()>& done, const std::function<void()>& attempt,
                 int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) {
            return true;
        }
        attempt();
    }
    // The last attempt may have made it hold; with a limit of 0 this is the only check.
    return done();
}

}  // namespace fg::test
