/*
 * Checks that each ServicesBootstrap component starts the installed analytics service once, with
 * its own environment, during the first frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/ServicesBootstrap.h"
#include "platform/core/World.h"
#include "tests/backend/FakeAnalyticsService.h"

namespace fg {
namespace {

TEST(ServicesBootstrap, StartsTheServicesOnceWithItsEnvironmentWhenFirstActive) {
    analytics::FakeAnalyticsService service;
    analytics::ScopedService installed(service);
    World world;
    world.CreateObject("Default").AddComponent<ServicesBootstrap>();
    world.CreateObject("Staging").AddComponent<ServicesBootstrap>().environment = "staging";
    // Adding the components starts nothing yet, which is why `environment` could still be changed
    // above.
    EXPECT_TRUE(service.started.empty());
    world.RunFrames(3);
    EXPECT_EQ(service.started, (std::vector<std::string>{"production", "staging"}));
}

}  // namespace
}  // namespace fg
