#pragma once

namespace fg {

class World;
class GameManager;

// The six enemy kinds as the run controller's enemy templates, commonest first, the thrower's
// rock, and the two things enemies meet: the fort's front (tagged "fort") and the guard wall
// (tagged "GuardWall"). Needs the field's guard wall in place.
void BuildEnemyTemplates(World& world, GameManager& run);

}  // namespace fg
