#pragma once

namespace fg {
class World;

// The older high-score table on a scene of its own: the five named rows, a field to try a score
// and the panel that asks a new high score for its name.
void BuildLegacyHighscoresScene(World& world);

}  // namespace fg
