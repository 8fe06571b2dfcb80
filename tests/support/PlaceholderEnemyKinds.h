#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Scripts/GameConfig.h"
#include "platform/core/World.h"

namespace fg::test {

// One template of a bare object for every enemy kind the spawn table names, so a run controller
// under test has the complete set and starts without the missing-kinds warning.
inline std::vector<Template> PlaceholderEnemyKinds() {
    std::vector<Template> kinds;
    for (std::size_t i = 0; i < GameConfig::kEnemyTypeCount; ++i) {
        kinds.push_back({"Enemy" + std::to_string(i), [](GameObject&) {}});
    }
    return kinds;
}

}  // namespace fg::test
