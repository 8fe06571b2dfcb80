/*
 * Shows a hint object to players with no finished game and hides it once the run has a kill, a
 * second wave or an end.
 */
#include "Scripts/UI/Game/FirstRunHint.h"

#include "Scripts/GameManager.h"
#include "Scripts/ProfileKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

void FirstRunHint::OnFirstActive() {
    const PreferenceStore* prefs = world().services().prefs;
    // Without a preference store the player counts as new.
    bool newcomer = prefs == nullptr || Get(*prefs, ProfileKeys::StatsTotalGames) == 0;
    gameObject().SetActive(newcomer);
}

void FirstRunHint::OnFrame() {
    const GameManager* run = GameManager::control;
    if (run == nullptr || run->stats.TotalKills > 0 || run->WaveNumber > 1 || run->isGameOver()) {
        gameObject().SetActive(false);
    }
}

}  // namespace fg
