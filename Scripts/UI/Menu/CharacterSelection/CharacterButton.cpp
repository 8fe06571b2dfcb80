/*
 * Takes the locked look off a hero button when the stored unlock value is 1, and never puts it
 * back.
 */
#include "Scripts/UI/Menu/CharacterSelection/CharacterButton.h"

#include "Scripts/ProfileKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

void CharacterButton::OnEnabled() {
    Refresh();
}

void CharacterButton::OnFirstActive() {
    Refresh();
}

void CharacterButton::Refresh() {
    const PreferenceStore* prefs = world().services().prefs;
    // A missing store counts as locked, so the scene's look stays.
    if (prefs == nullptr || Get(*prefs, ProfileKeys::Unlock, CharacterCode) != 1) {
        return;
    }
    if (Portrait != nullptr) {
        Portrait->color = White;
    }
    if (Lock != nullptr) {
        Lock->SetActive(false);
    }
}

}  // namespace fg
