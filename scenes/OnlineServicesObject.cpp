/*
 * Creates one new object on each call and puts the leaderboard client on it first, then the
 * services bootstrap.
 */
#include "scenes/OnlineServicesObject.h"

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/ServicesBootstrap.h"
#include "platform/core/World.h"

namespace fg {

void CreateOnlineServices(World& world) {
    GameObject& object = world.CreateObject("OnlineServices");
    object.AddComponent<OnlineLeaderboardController>();
    object.AddComponent<ServicesBootstrap>();
}

}  // namespace fg
