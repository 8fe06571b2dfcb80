/*
 * Draws each boar's own speed between 0.05 and 0.1; walking and striking come from BaseMeleeEnemy.
 */
#include "Scripts/Enemies/Boar.h"

#include "platform/core/World.h"

namespace fg {

namespace {

constexpr float kMinSpeed = 0.05f;
constexpr float kMaxSpeed = 0.1f;

}  // namespace

void Boar::SetEnemyProperties() {
    speed = world().random().Range(kMinSpeed, kMaxSpeed);
}

}  // namespace fg
