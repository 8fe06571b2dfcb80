#pragma once

#include "app/CommandLine.h"

namespace fg::app {

// Runs the game as the options say: in a window until it is closed, or headless for a number
// of frames at a fixed frame time. Returns the process exit code.
int Run(const Options& options);

}  // namespace fg::app
