#pragma once

namespace fg {
class World;
class GameManager;
class Champion;

// The hero on the fort's tower with its snowball spawner, and the templates of its snowball and
// hit puff; the hero is handed to the run controller.
Champion& BuildChampion(World& world, GameManager& run);

}  // namespace fg
