#pragma once

namespace fg {
class World;
class GameObject;
class Leaderboard;

// The five-row score board with its local/global switch, on a new child "Leaderboard" that
// fills `place` (laid out for ScoreBoardConfig::kSize). It opens on the local list. The board
// is wired before it is switched on, so its created step, which loads the local rows, runs with
// every row in place: now when `place` is active, else when it first becomes so.
// `followsMainBoard`: false for a board whose pages its owner reads and hands in itself.
Leaderboard& BuildScoreBoard(World& world, GameObject& place, bool followsMainBoard = true);

}  // namespace fg
