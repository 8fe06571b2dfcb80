/*
 * Lets the cleric buff a random guard from the roster whenever its interval has passed, handing
 * its ultimate flag on with the buff.
 */
#include "Scripts/Guards/HealingMage.h"

#include "Scripts/GameManager.h"
#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"

namespace fg {

bool HealingMage::Buff(float /*lengthOfBuff*/, bool /*clericUltimate*/) {
    return false;
}

void HealingMage::OnCreated() {
    // Counting from creation makes the first buff wait a full interval.
    lastBuff = Now();
}

void HealingMage::OnFirstActive() {
    BaseGuard::OnFirstActive();
    PlayOnceThenIdle("spawn");
}

void HealingMage::OnFixedStep() {
    if (Paused() || Now() - lastBuff < buffInterval) {
        return;
    }
    GameObject* chosen =
        GameManager::control ? GameManager::control->roster.RandomGuard() : nullptr;
    auto* guard = chosen ? chosen->GetComponent<BaseGuard>() : nullptr;
    // A missing or refusing target leaves lastBuff unchanged, so the next fixed step tries again.
    if (guard == nullptr || !guard->Buff(lengthOfBuff, specialUnlocked)) {
        return;
    }
    lastBuff = Now();
    PlayOnceThenIdle("attack");
    Trace(world(), "buff", {{"target", chosen->id()}, {"by", gameObject().id()}});
}

void HealingMage::LevelUp(int levels, bool withAnimation) {
    Level += levels;
    if (withAnimation) {
        PlayOnceThenIdle("upgrade");
    }
}

void HealingMage::UnlockUltimate() {
    specialUnlocked = true;
}

}  // namespace fg
