/*
 * Walks a thrower to a drawn distance before the fort and has it throw from there. Each fixed step
 * asks CanMove; once that fails, the timer in OnFixedStep leads to InitiateAttack and Throw. Stun,
 * death and a paused run hold both walking and throwing.
 */
#include "Scripts/Enemies/BaseRangedEnemy.h"

#include "Scripts/GameManager.h"
#include "platform/util/Log.h"

namespace fg {

void BaseRangedEnemy::SetEnemyProperties() {
    range = world().random().Range(minRange, maxRange);
}

bool BaseRangedEnemy::CanMove() {
    // With the fort at x 10 and a range of 3, it walks on while x is at most 7.
    return run != nullptr && gameObject().position().x <= run->fortLocation - range;
}

void BaseRangedEnemy::OnFixedStep() {
    if (isStunned || currentHealth <= 0 || RunPaused()) {
        return;
    }
    if (CanMove()) {
        MoveX(speed);
        return;
    }
    if (moving) {
        moving = false;
        return;
    }
    TurnOffSteps();
    float now = Now();
    if (now - lastAttack >= timeBetweenAttacks) {
        lastAttack = now;
        InitiateAttack();
    }
}

void BaseRangedEnemy::InitiateAttack() {
    PlayAnimation("attack", false);
    Throw();
}

void BaseRangedEnemy::Throw() {
    if (projectileTemplate == nullptr) {
        log::Warn("thrower '{}' has no projectile template; nothing thrown", gameObject().name());
        return;
    }
    GameObject& shot = world().Instantiate(*projectileTemplate, {0, 0, 0});
    currentProjectile = shot;
    // Without a hand the shot keeps the position it was created at.
    if (GameObject* hand = projectileSpawner.get()) {
        shot.SetPosition(hand->position());
    }
    shot.SendMessage("Launch", damage);
}

}  // namespace fg
