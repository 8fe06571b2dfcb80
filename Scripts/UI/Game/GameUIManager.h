#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/Slider.h"

namespace fg {

class Wave;

// The gameplay scene's screen manager: which panel is shown (heads-up display, settings, perk
// selection, game over, help), the time scale each one runs at, the wave announcement, the
// end-of-run banners and the replay, quit and social buttons. Its object carries the tag
// "GameUIManager".
class GameUIManager : public Component {
  public:
    GameObject* MainUI = nullptr;
    GameObject* SettingsUI = nullptr;
    GameObject* PerksUI = nullptr;
    GameObject* GameOverUI = nullptr;
    GameObject* HelpPanel = nullptr;
    RichLabel* GameOverScore = nullptr;
    GameObject* TipBanner = nullptr;
    Wave* WaveUI = nullptr;
    Label* WaveCounter = nullptr;
    Slider* MusicSlider = nullptr;
    Slider* SFXSlider = nullptr;
    // Has a child "Portrait" with the image that shows the unlocked hero.
    GameObject* NewCharacterUnlock = nullptr;
    std::string PortraitIBCat;
    std::string PortraitIBRabbit;
    std::string PortraitIBFrog;
    std::string PortraitIBNinja;
    std::string PortraitIBTrop;
    std::string PortraitIBSpider;
    std::string PortraitIBCyclops;
    std::string PortraitIBMecha;
    std::string PortraitIBGhost;

    Event<> OpenSettingsEvent;
    Event<> OpenMainEvent;

    // Connections the scene wires; an unset one is skipped.
    // Hands the settings panel's volume sliders to the audio controller when the manager starts.
    std::function<void(Slider* musicSlider, Slider* sfxSlider)> bindVolumeSliders;
    // Clears the acquired-perks list's selected perk and its description.
    std::function<void()> resetAcquiredPerks;
    // Records an analytics event; by default through analytics::RecordEvent.
    std::function<void(const std::string& event, const std::map<std::string, std::string>& params)>
        recordEvent;
    // Opens a link; unset, through the world's link opener (none where no player is at the
    // screen).
    std::function<void(const std::string& url)> openLink;

    GameUIManager();

    // The manager of the world's first object tagged "GameUIManager", or null.
    static GameUIManager* Find(const World& world);

    void OpenMain();
    void OpenSettings();
    void OpenPerks();
    void OpenGameOver(int score);
    void Resume();
    void ToggleHelp();
    void Replay(std::string buttonLocation);
    void Quit();
    void OpenDiscord();
    void OpenTwitter();
    void NewWave(int waveNum);
    void ShowTipBanner();
    void UnlockCharacter(std::string skater);

  protected:
    void OnCreated() override;
    void OnFirstActive() override;

  private:
    void SetTimeScale(float scale);
    void Record(const std::string& event, const std::map<std::string, std::string>& params);
    void OpenSocial(std::string_view site, const char* openedKey, const std::string& url);
    const std::string* PortraitFor(std::string_view heroCode) const;

    // The panel that Resume returns to is the perk panel.
    bool IsPerkOn = false;
};

}  // namespace fg
