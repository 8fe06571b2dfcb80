/*
 * Flies an enemy past the fort, starting a single strike on the way without stopping for it. Each
 * step checks pause, then death, then stun, so a dead bird falls even if it was stunned. The
 * damage comes later, from a coroutine started by that step.
 */
#include "Scripts/Enemies/Bird.h"

#include "Scripts/Enemies/EnemyTuningConfig.h"
#include "Scripts/GameManager.h"
#include "platform/render/Camera.h"

namespace fg {

void Bird::OnFirstActive() {
    speed =
        world().random().Range(EnemyTuningConfig::kBirdMinSpeed, EnemyTuningConfig::kBirdMaxSpeed);
    Vec3 p = gameObject().position();
    gameObject().SetPosition({p.x, p.y + EnemyTuningConfig::kBirdFlightHeight, p.z});
    // Draw order is taken at the flight height.
    BaseEnemy::OnFirstActive();
}

void Bird::OnFixedStep() {
    if (RunPaused()) {
        return;
    }
    if (currentHealth <= 0) {
        Vec3 p = gameObject().position();
        gameObject().SetPosition({p.x, p.y - EnemyTuningConfig::kBirdFallPerStep, p.z});
        return;
    }
    if (isStunned) {
        return;
    }
    if (gameObject().position().x > fortLocation - EnemyTuningConfig::kBirdStrikeDistance &&
        !hasAttacked) {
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
    co_await WaitSeconds{EnemyTuningConfig::kBirdPeckDelay};
    // A bird killed in the half second since the strike began does no damage.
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
    // Only the right edge counts, so a bird still left of the screen is kept.
    return screen.x > safe.x + safe.w;
}

}  // namespace fg
