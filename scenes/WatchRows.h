#pragma once

namespace fg {
class World;
class Leaderboard;

// Makes the global rows of a built score board tappable, each to watch the run that made it.
void AddWatchRows(World& world, Leaderboard& board);

}  // namespace fg
