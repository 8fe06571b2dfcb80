#pragma once

#include <string>

#include "platform/core/Component.h"

namespace fg {

// Asks for the start of the hosted services (analytics), with a named environment, when it first
// becomes active. The start runs in the background; a failure leaves analytics off, silently,
// until the next bootstrap asks again.
class ServicesBootstrap : public Component {
  public:
    std::string environment = "production";

  protected:
    void OnFirstActive() override;
};

}  // namespace fg
