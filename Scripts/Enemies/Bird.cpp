/*
 * Flies a bird across the field, has it peck the fort once and removes it past the screen's edge.
 * OnFixedStep drives all of this, and Strike runs beside it so the bird flies on during the dive.
 * A dead bird only sinks, step by step.
 */
#include "Scripts/Enemies/Bird.h"

#include "Scripts/GameManager.h"
#include "platform/render/Camera.h"

namespace fg {

namespace {

constexpr float kMinSpeed = 0.05f;
constexpr float kMaxSpeed = 0.06f;
constexpr float kFlightHeight = 5;
constexpr float kFallPerStep = 0.1f;
// The dive starts this far before the fort; the peck lands half a second into it.
constexpr float kStrikeDistance = 2;
constexpr float kPeckDelay = 0.5f;

}  // namespace

void Bird::OnFirstActive() {
    speed = world().random().Range(kMinSpeed, kMaxSpeed);
    Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x, p.y + kFlightHeight, p.z});
    // Draw order is taken at the flight height.
    BaseEnemy::OnFirstActive();
}

void Bird::OnFixedStep() {
    if (RunPaused()) {
        return;
    }
    if (currentHealth <= 0) {
        Vec3 p = gameObject().position();
        gameObject().SetPosition({p.x, p.y - kFallPerStep, p.z});
        return;
    }
    if (isStunned) {
        return;
    }
    // With the fort at x 10 the strike starts past x 8; hasAttacked keeps later steps from
    // starting another.
    if (gameObject().position().x > fortLocation - kStrikeDistance && !hasAttacked) {
        InitiateAttack();
        StartCoroutine(Strike());
        hasAttacked = true;
    }
    MoveX(speed);
    if (OffScreen()) {
        Remove();
    }
}

Task Bird::Strike() {
    co_await WaitSeconds{kPeckDelay};
    // A bird killed during the half second does no damage.
    if (IsAlive()) {
        run->TakeDamage(damage);
    }
}

bool Bird::OffScreen() const {
    const Camera* camera = world().mainCamera();
    if (camera == nullptr) {
        return false;
    }
    Vec2 screen = camera->WorldToScreen(gameObject().position().xy());
    Rect safe = camera->SafeArea();
    // Only the right edge counts, as that is the side it flies towards.
    return screen.x > safe.x + safe.w;
}

}  // namespace fg
