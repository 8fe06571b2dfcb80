/*
 * Repairs the fort through the run controller whenever repairRate seconds have passed since the
 * last successful repair. A refused repair leaves the timer alone, so it is tried again on each
 * following step until one succeeds.
 */
#include "Scripts/Guards/Carpenter.h"

#include "Scripts/GameManager.h"
#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"

namespace fg {

void Carpenter::OnCreated() {
    lastRepaired = Now();
}

void Carpenter::OnFirstActive() {
    BaseGuard::OnFirstActive();
    PlayIdle();
}

void Carpenter::OnFixedStep() {
    GameManager* run = GameManager::control;
    if (Now() - lastRepaired < repairRate || Paused() || run == nullptr) {
        return;
    }
    // Kept so that the trace reports the health actually gained, which can differ from the amount
    // asked for.
    const float before = run->FortHealth;
    if (!run->RepairFort(repair, ultimateUnlocked)) {
        return;
    }
    InitiateRepair();
    lastRepaired = Now();
    Trace(world(), "repair", {{"amount", run->FortHealth - before}, {"health", run->FortHealth}});
}

void Carpenter::LevelUp(int levels) {
    Level += levels;
    repair += levels;
}

void Carpenter::InitiateRepair() {
    PlayOnce("repair", [this] { OnAnimationRepairComplete(); });
}

void Carpenter::OnAnimationRepairComplete() {
    PlayIdle();
}

}  // namespace fg
