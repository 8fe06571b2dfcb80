#pragma once

#include "platform/os/SettingsFile.h"

namespace fg::app {

// The player's settings file (docs/settings.md), read once when the game starts. Whatever is
// wrong with it, the links' values included, is said now rather than first at a click.
SettingsFile ReadPlayerSettings();

}  // namespace fg::app
