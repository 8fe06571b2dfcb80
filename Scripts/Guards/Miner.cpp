/*
 * Moves the miner back and forth between two fixed x positions, one step of speed per fixed step,
 * and fires its ultimate on a randomly redrawn timer once unlocked. The walk and the timer run
 * independently in the same step.
 */
#include "Scripts/Guards/Miner.h"

#include "Scripts/GameManager.h"
#include "Scripts/Guards/GuardTuningConfig.h"
#include "platform/core/World.h"
#include "platform/trace/EventTrace.h"

namespace fg {

void Miner::OnFirstActive() {
    BaseGuard::OnFirstActive();
    PlayLoop("walk");
}

void Miner::UnlockUltimate() {
    ultimateUnlocked = true;
    ScheduleUltimate();
}

void Miner::ScheduleUltimate() {
    nextUltimate = Now() + static_cast<float>(world().random().Range(
                               GuardTuningConfig::kMinerShortestUltimateWait,
                               GuardTuningConfig::kMinerLongestUltimateWaitExcluded));
}

// Walks and slows also during the perk selection: the field is empty then.
void Miner::OnFixedStep() {
    // The wait is redrawn even when there is no game manager to act on it.
    if (ultimateUnlocked && Now() > nextUltimate) {
        if (GameManager::control != nullptr) {
            GameManager::control->MinerUltimate();
        }
        ScheduleUltimate();
    }
    GameObject& self = gameObject();
    Vec3 p = self.position();
    if (facingRight) {
        p.x += speed;
        self.SetPosition(p);
        // Tested after the move, so the miner may pass the end by less than one step before
        // turning.
        if (p.x >= kRightEnd) {
            facingRight = false;
            TurnAround();
        }
    } else {
        p.x -= speed;
        self.SetPosition(p);
        if (p.x <= kLeftEnd) {
            facingRight = true;
            TurnAround();
        }
    }
}

void Miner::TurnAround() {
    // Flips the current mirroring rather than setting it from facingRight, so the two must start
    // out in agreement.
    gameObject().SetMirrored(!gameObject().mirrored());
    Trace(world(), "miner_turn", {{"target", gameObject().id()}, {"x", gameObject().position().x}});
}

}  // namespace fg
