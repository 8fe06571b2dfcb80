/*
 * Carries the music and effects volumes between the preference store, the settings sliders and the
 * sound sources. Creation loads the volumes and binds any sliders, and first activation starts the
 * music. A slider change then updates the field, stores it and passes it on: music straight to its
 * source, effects through UpdateSFXEvent.
 */
#include "Scripts/AudioController.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {

namespace {

constexpr const char* kTag = "AudioController";
constexpr const char* kMusicKey = "FG_MusicVolume";
constexpr const char* kSfxKey = "FG_SFXVolume";

}  // namespace

AudioController* AudioController::Find(World& world) {
    GameObject* object = world.FindWithTag(kTag);
    return object ? object->GetComponent<AudioController>() : nullptr;
}

void AudioController::OnCreated() {
    if (world().FindAllWithTag(kTag).size() > 1) {
        // The flag stops OnFirstActive from starting a second music track should it still run
        // before the object is gone.
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    world().KeepAcrossScenes(gameObject());
    Audio = gameObject().GetComponent<AudioSource>();
    if (PreferenceStore* prefs = world().services().prefs) {
        MusicVolume = prefs->GetFloat(kMusicKey, 1);
        SFXVolume = prefs->GetFloat(kSfxKey, 1);
    }
    // Comes after the loading, since the sliders are set from the two volume fields.
    BindSliders();
}

void AudioController::OnFirstActive() {
    if (duplicate_) {
        return;
    }
    UpdateSFXEvent = Event<>();
    PlayMusic();
}

void AudioController::UpdateSliders(Slider* musicSlider, Slider* sfxSlider) {
    MusicSlider = musicSlider;
    SFXSlider = sfxSlider;
    BindSliders();
}

void AudioController::BindSliders() {
    // The values are set before this controller listens, so showing them stores nothing.
    if (MusicSlider) {
        MusicSlider->SetValue(MusicVolume);
        MusicSlider->onValueChanged.Subscribe(*this, [this](float v) { MusicChanged(v); });
    }
    if (SFXSlider) {
        SFXSlider->SetValue(SFXVolume);
        SFXSlider->onValueChanged.Subscribe(*this, [this](float v) { SfxChanged(v); });
    }
}

void AudioController::MusicChanged(float value) {
    MusicVolume = value;
    if (PreferenceStore* prefs = world().services().prefs) {
        prefs->SetFloat(kMusicKey, MusicVolume);
    }
    if (Audio) {
        Audio->SetVolume(MusicVolume);
    }
}

void AudioController::SfxChanged(float value) {
    SFXVolume = value;
    if (PreferenceStore* prefs = world().services().prefs) {
        prefs->SetFloat(kSfxKey, SFXVolume);
    }
    UpdateSFXEvent.Invoke();
}

void AudioController::PlayMusic() {
    // A track already playing is left alone, so repeated calls do not restart it.
    if (Audio && !Audio->IsPlaying()) {
        Audio->SetVolume(MusicVolume);
        Audio->Play();
    }
}

void AudioController::StopMusic() {
    if (Audio) {
        Audio->Stop();
    }
}

void AudioController::PlaySFX(AudioSource& sfx, float multiplier) {
    // Effects volume 0.5 with multiplier 0.8 plays at 0.4. A later slider change reaches this
    // source through its owner's UpdateSFXEvent subscription or the next PlaySFX.
    sfx.SetVolume(SFXVolume * multiplier);
    sfx.Play();
}

}  // namespace fg
