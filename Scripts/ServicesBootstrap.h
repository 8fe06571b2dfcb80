#pragma once

#include <string>

#include "platform/core/Component.h"

namespace fg {

// Starts the hosted services (analytics) once, with a named environment, when it first becomes
// active. The start runs in the background; a failure leaves analytics off, silently.
class ServicesBootstrap : public Component {
  public:
    std::string environment = "production";

  protected:
    void OnFirstActive() override;
};

}  // namespace fg
