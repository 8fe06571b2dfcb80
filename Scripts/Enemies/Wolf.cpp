/*
 * Draws a wolf's walking speed at random, between 0.1 and 0.15 units per step.
 */
#include "Scripts/Enemies/Wolf.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "platform/core/World.h"

namespace fg {

void Wolf::SetEnemyProperties() {
    speed =
        world().random().Range(EnemyTuningConfig::kWolfMinSpeed, EnemyTuningConfig::kWolfMaxSpeed);
}

}  // namespace fg
