#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/online/Analytics.h"
#include "platform/ui/Slider.h"

namespace fg {

class AudioController;

// The home scene's screen manager: exactly one of its panels is shown (the five, and the daily
// run's), the back key returns to the main panel from settings and help and opens the settings
// from anywhere else, and it starts a run and serves the two social links.
class MainMenu : public Component {
  public:
    GameObject* MainUI = nullptr;
    GameObject* SettingsUI = nullptr;
    GameObject* HelpUI = nullptr;
    GameObject* LeaderboardUI = nullptr;
    GameObject* CharacterUI = nullptr;
    GameObject* DailyUI = nullptr;
    Slider* MusicSlider = nullptr;
    Slider* SFXSlider = nullptr;

    // Outward calls; the defaults reach the analytics service and the world's link opener.
    std::function<void(std::string_view event, analytics::Parameters params)> recordEvent =
        analytics::RecordEvent;
    std::function<void(const std::string& url)> openLink;

    void PlayGame();
    void OpenMain();
    void OpenSettings();
    void OpenHelp();
    void OpenLeaderboard();
    void OpenCharacter();
    void OpenDaily();
    void OpenDiscord();
    void OpenTwitter();

  protected:
    void OnFirstActive() override;
    void OnFrame() override;

  private:
    void ShowOnly(const GameObject* panel);
    void OpenSocial(std::string_view site, std::string_view openedKey, const std::string& url);

    AudioController* Audio = nullptr;
};

}  // namespace fg
