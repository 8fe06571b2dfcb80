#include "Scripts/Enemies/BaseMeleeEnemy.h"

#include "Scripts/GameManager.h"

namespace fg {

void BaseMeleeEnemy::OnFixedStep() {
    if (isStunned || currentHealth <= 0 || RunPaused()) {
        return;
    }
    if (CanMove()) {
        // Walking on after a stop (the last guard fell) leaves the attack pose.
        if (!moving) {
            ResumeWalk();
        }
        MoveX(speed);
        return;
    }
    // The step in which it first stops does nothing else.
    if (moving) {
        moving = false;
        return;
    }
    TurnOffSteps();
    float now = Now();
    if (now - lastAttack < timeBetweenAttacks) {
        return;
    }
    lastAttack = now;
    InitiateAttack();
    // The blow lands as the attack starts.
    if (!stoppedAtGuardWall()) {
        run->TakeDamage(damage);
    } else if (GameObject* guard = run->roster.RandomMeleeGuard()) {
        guard->SendMessage("TakeDamage", damage);
    }
}

}  // namespace fg
