#pragma once

namespace fg {
class World;
class GameManager;
class GameObject;
class GameUIManager;

// The in-run interface on its own canvas: heads-up display, wave banner, settings (pause) panel
// with the volume sliders, help overlay, perk panel slot, game-over panel and the end-of-run
// banners, all driven by the returned screen manager.
GameUIManager& BuildGamePlayInterface(World& world, GameManager& run);

}  // namespace fg
