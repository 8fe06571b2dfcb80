/*
 * Sets up the interface manager in a test world, raises its events and counts listeners;
 * AddInterface must run first, because the others look that manager up.
 */
#include "tests/Scripts/Enemies/InterfaceProbe.h"

#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/core/World.h"

namespace fg::testing {

void AddInterface(World& world) {
    world.CreateObject("GameUIManager").AddComponent<GameUIManager>();
}

void RaiseOpenSettings(World& world) {
    GameUIManager::Find(world)->OpenSettingsEvent.Invoke();
}

void RaiseOpenMain(World& world) {
    GameUIManager::Find(world)->OpenMainEvent.Invoke();
}

std::size_t InterfaceListeners(World& world) {
    return GameUIManager::Find(world)->OpenSettingsEvent.count();
}

}  // namespace fg::testing
