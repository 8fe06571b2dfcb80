#pragma once

namespace fg {
class World;

// The object that carries the leaderboard client and the services bootstrap, made afresh with
// each scene that needs them. Each creation signs in and asks for the start of the services, so
// a sign-in or a start that failed (the server was down) is tried again with the next scene; the
// backend client and its stored identity behind them stay the launch's one.
void CreateOnlineServices(World& world);

}  // namespace fg
