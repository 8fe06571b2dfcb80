/*
 * Switches between two tabs and dresses the animated hero as the character of the best local
 * score. The hero is chosen once, at the first activation, and does not follow later changes to
 * the stored list.
 */
#include "Scripts/UI/Menu/LeaderboardUIManager.h"

#include <string>

#include "Scripts/ProfileKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

namespace {

void Show(GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

void LeaderboardUIManager::OnFirstActive() {
    if (HeroAnimation == nullptr) {
        return;
    }
    const PreferenceStore* prefs = world().services().prefs;
    // The list is kept best first, so row 0 alone is enough.
    std::string best = prefs != nullptr ? prefs->GetString(ProfileKeys::HiScoreCharacter.Name(0),
                                                           ProfileKeys::HiScoreCharacter.fallback)
                                        : std::string();
    // An empty code covers both a missing store and a first row that was never filled.
    if (best.empty()) {
        HeroAnimation->gameObject().SetActive(false);
        return;
    }
    HeroAnimation->gameObject().SetActive(true);
    HeroAnimation->skeleton().SetSkin(best);
    HeroAnimation->skeleton().SetSlotsToSetupPose();
    HeroAnimation->state().Update(0);  // the skin shows in this frame
}

// One flag drives both pairs in opposite directions, so a tab's content and title cannot get out
// of step.
void LeaderboardUIManager::ShowTab(bool scoreboard) {
    Show(Scoreboard, scoreboard);
    Show(ScoreboardTitle, scoreboard);
    Show(Stats, !scoreboard);
    Show(StatsTitle, !scoreboard);
}

void LeaderboardUIManager::OpenScoreboard() {
    ShowTab(true);
}

void LeaderboardUIManager::OpenStats() {
    ShowTab(false);
}

}  // namespace fg
