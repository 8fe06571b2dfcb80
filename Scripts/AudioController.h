#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Slider.h"

namespace fg {

// The game's two volumes and the background music. One for the whole process: it survives
// scene changes, and a copy in a reloaded scene removes itself. Found by the tag
// "AudioController".
class AudioController : public Component {
  public:
    Slider* MusicSlider = nullptr;
    Slider* SFXSlider = nullptr;
    float MusicVolume = 1;
    float SFXVolume = 1;
    // Raised after each change of SFXVolume.
    Event<> UpdateSFXEvent;

    // Binds a settings panel's sliders: they show the stored volumes and from now on change them.
    void UpdateSliders(Slider* musicSlider, Slider* sfxSlider);
    void PlayMusic();
    void StopMusic();
    void PlaySFX(AudioSource& sfx, float multiplier);

    // The first controller of the world, or null.
    static AudioController* Find(World& world);

  protected:
    void OnCreated() override;
    void OnFirstActive() override;

  private:
    void BindSliders();
    void MusicChanged(float value);
    void SfxChanged(float value);

    AudioSource* Audio = nullptr;
    bool duplicate_ = false;
};

}  // namespace fg
