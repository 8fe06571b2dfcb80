#pragma once

#include <functional>

namespace fg {
class World;
}

namespace fg::test {

// Steps `world` by `step` seconds until `done` holds; false when it still does not after
// `limitSeconds` of stepped time (counted in steps, so a time scale of 0 cannot make it hang).
bool RunUntil(World& world, float step, const std::function<bool()>& done, float limitSeconds);

// Calls `attempt` until `done` holds, at most `limit` times; false when it never did.
bool RepeatUntil(const std::function<bool()>& done, const std::function<void()>& attempt,
                 int limit);

}  // namespace fg::test
