/*
 * Hands the environment name to the analytics start when the component first becomes active.
 */
#include "Scripts/ServicesBootstrap.h"

#include "platform/online/Analytics.h"

namespace fg {

void ServicesBootstrap::OnFirstActive() {
    analytics::InitializationOptions options;
    options.environment = environment;
    analytics::StartServices(options);
}

}  // namespace fg
