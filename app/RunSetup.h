#pragma once

#include "app/CommandLine.h"

namespace fg {
class World;
}

namespace fg::app {

// --summon: the defenders join as if their perks had been confirmed, in the order given.
bool SummonDefenders(World& world, const Options& options);

}  // namespace fg::app
