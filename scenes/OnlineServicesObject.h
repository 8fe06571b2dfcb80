#pragma once

namespace fg {
class World;

// The object that carries the leaderboard client and the services bootstrap. Made once, by the
// first scene that needs it, and kept across scenes, so the sign-in and the start of the
// services happen once per launch and a client exists whenever the score board posts or reads.
void EnsureOnlineServices(World& world);

}  // namespace fg
