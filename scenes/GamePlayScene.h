#pragma once

namespace fg {
class World;

// The run: field, fort, guard wall, camera, sky, the run controller and the in-run interface.
void BuildGamePlayScene(World& world);

}  // namespace fg
