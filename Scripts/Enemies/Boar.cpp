/*
 * Draws a boar's walking speed at random, between 0.05 and 0.1 units per step.
 */
#include "Scripts/Enemies/Boar.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "platform/core/World.h"

namespace fg {

void Boar::SetEnemyProperties() {
    speed =
        world().random().Range(EnemyTuningConfig::kBoarMinSpeed, EnemyTuningConfig::kBoarMaxSpeed);
}

}  // namespace fg
