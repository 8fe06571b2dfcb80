#pragma once

#include <cstddef>

namespace fg {
class World;
}

// The in-run interface, set up and driven from a file of its own: its header and the audio
// headers cannot share one file.
namespace fg::testing {

void AddInterface(World& world);
void RaiseOpenSettings(World& world);
void RaiseOpenMain(World& world);
// Listeners of the settings-opened event.
std::size_t InterfaceListeners(World& world);

}  // namespace fg::testing
