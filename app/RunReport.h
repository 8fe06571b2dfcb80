#pragma once

#include <string>

namespace fg {
class GameManager;
}

namespace fg::app {

// The run's numbers and the local top five as one JSON object, for headless runs and bots.
std::string RunReport(const GameManager& run, long frames);

}  // namespace fg::app
