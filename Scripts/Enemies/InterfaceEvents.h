#pragma once

#include <functional>

namespace fg {

class Component;
class GameUIManager;

// Subscribes `owner` to the in-run interface's settings-opened and back-to-play events, which
// leave it when the owner is destroyed. Returns the interface, or null when the scene has none.
// Kept apart from the audio headers, whose waveform enum shares a name with the wave banner.
GameUIManager* ListenToInterface(Component& owner, std::function<void()> onOpenSettings,
                                 std::function<void()> onOpenMain);

}  // namespace fg
