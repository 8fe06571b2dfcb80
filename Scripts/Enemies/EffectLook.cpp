/*
 * Runs once per effect, at first activation: a failing showWhen skips both picture and sound,
 * while a missing picture still leaves the sound to play.
 */
#include "Scripts/Enemies/EffectLook.h"

#include "Scripts/AudioController.h"
#include "platform/audio/AudioSource.h"

namespace fg {

void EffectLook::OnFirstActive() {
    if (showWhen && !showWhen()) {
        return;
    }
    if (GameObject* shown = picture.get()) {
        shown->SetActive(true);
    }
    auto* sound = gameObject().GetComponent<AudioSource>();
    AudioController* audio = AudioController::Find(world());
    if (sound != nullptr && audio != nullptr) {
        audio->PlaySFX(*sound, 1);
    }
}

}  // namespace fg
