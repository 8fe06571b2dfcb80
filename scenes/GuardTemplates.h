#pragma once

namespace fg {
class World;
class GameManager;

// One template per summonable defender kind, with the shots, the lightning strike, the buff
// visual and the melee health bars they use; files them in the run's `defenderTemplates`.
void BuildGuardTemplates(World& world, GameManager& run);

}  // namespace fg
