/*
 * Finds the object by name first: an existing one ends the call, otherwise it is created, kept
 * across scenes, and given the leaderboard controller before the bootstrap.
 */
#include "scenes/OnlineServicesObject.h"

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/ServicesBootstrap.h"
#include "platform/core/World.h"

namespace fg {

namespace {

constexpr const char* kObjectName = "OnlineServices";

}  // namespace

void EnsureOnlineServices(World& world) {
    if (world.FindByName(kObjectName) != nullptr) {
        return;
    }
    GameObject& object = world.CreateObject(kObjectName);
    world.KeepAcrossScenes(object);
    object.AddComponent<OnlineLeaderboardController>();
    object.AddComponent<ServicesBootstrap>();
}

}  // namespace fg
