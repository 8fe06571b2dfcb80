/*
 * Draws each wolf's own speed between 0.1 and 0.15, leaving walking and striking to shared code.
 */
#include "Scripts/Enemies/Wolf.h"

#include "platform/core/World.h"

namespace fg {

namespace {

constexpr float kMinSpeed = 0.1f;
constexpr float kMaxSpeed = 0.15f;

}  // namespace

void Wolf::SetEnemyProperties() {
    speed = world().random().Range(kMinSpeed, kMaxSpeed);
}

}  // namespace fg
