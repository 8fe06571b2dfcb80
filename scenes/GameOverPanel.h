#pragma once

namespace fg {
class World;
class GameObject;
class GameManager;
class GameUIManager;

// The game-over card on the (still hidden) game-over panel: the score with the replay, quit and
// social buttons, and two tabs, the score board and the run's statistics. The board becomes the
// run controller's score board.
void BuildGameOverCard(World& world, GameObject& gameOverPanel, GameManager& run,
                       GameUIManager& ui);

}  // namespace fg
