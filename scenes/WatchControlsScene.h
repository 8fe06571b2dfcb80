#pragma once

namespace fg {
class World;
class WatchControls;

// The controls over a watched run, in a world of their own beside the run's (so the run's
// world holds exactly what its recording did): a camera, an event system and a canvas with
// the control bar along the bottom edge.
WatchControls& BuildWatchControls(World& world);

}  // namespace fg
