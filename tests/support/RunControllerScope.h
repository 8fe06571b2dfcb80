#pragma once

#include <utility>

#include "Scripts/GameManager.h"

namespace fg::test {

// Makes `run` the run controller that components reach while the scope lasts: one kept inactive
// in its world, or outside any world, never made itself the controller.
class RunControllerScope {
  public:
    explicit RunControllerScope(GameManager& run)
        : previous_(std::exchange(GameManager::control, &run)) {}
    ~RunControllerScope() { GameManager::control = previous_; }
    RunControllerScope(const RunControllerScope&) = delete;
    RunControllerScope& operator=(const RunControllerScope&) = delete;

  private:
    GameManager* previous_;
};

}  // namespace fg::test
