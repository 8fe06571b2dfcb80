/*
 * Switches the home scene between its panels and handles what leaves it: starting a run and
 * opening social links. Each Open method for a panel goes through ShowOnly, so the panels' own
 * active flags are the only record of which one is showing, and OnFrame reads them to decide what
 * the back key does. OnFirstActive connects the sliders to the audio controller, if there is one,
 * and then opens the main panel.
 */
#include "Scripts/UI/Menu/MainMenu.h"

#include "Scripts/AudioController.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/UI/Game/SocialLinks.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

namespace {

constexpr const char* kGamePlayScene = "GamePlayScene";
constexpr const char* kButtonLocation = "Main Menu";

bool Shown(const GameObject* panel) {
    return panel != nullptr && panel->activeSelf();
}

}  // namespace

void MainMenu::OnFirstActive() {
    Audio = AudioController::Find(world());
    if (Audio != nullptr) {
        Audio->UpdateSliders(MusicSlider, SFXSlider);
    }
    OpenMain();
}

void MainMenu::OnFrame() {
    if (!world().input().escapeDown) {
        return;
    }
    if (Shown(SettingsUI) || Shown(HelpUI)) {
        OpenMain();
    } else {
        OpenSettings();
    }
}

// Panels not set in the scene are skipped. If the wanted panel itself is null, nothing matches and
// all the others are hidden.
void MainMenu::ShowOnly(const GameObject* panel) {
    for (GameObject* p : {MainUI, SettingsUI, HelpUI, LeaderboardUI, CharacterUI, DailyUI}) {
        if (p != nullptr) {
            p->SetActive(p == panel);
        }
    }
}

void MainMenu::OpenMain() {
    ShowOnly(MainUI);
}

void MainMenu::OpenSettings() {
    ShowOnly(SettingsUI);
}

void MainMenu::OpenHelp() {
    ShowOnly(HelpUI);
}

void MainMenu::OpenLeaderboard() {
    ShowOnly(LeaderboardUI);
}

void MainMenu::OpenCharacter() {
    ShowOnly(CharacterUI);
}

void MainMenu::OpenDaily() {
    ShowOnly(DailyUI);
}

void MainMenu::PlayGame() {
    PreferenceStore* prefs = world().services().prefs;
    // Read with an empty default instead of the key's fallback, so the event tells an unset hero
    // apart from a stored one.
    std::string hero = prefs != nullptr ? prefs->GetString(ProfileKeys::Character.name, "") : "";
    if (recordEvent) {
        recordEvent("runStarted", {{"buttonLocation", kButtonLocation}, {"selectedHero", hero}});
    }
    world().LoadSceneAsync(kGamePlayScene);
}

void MainMenu::OpenSocial(std::string_view site, std::string_view openedKey,
                          const std::string& url) {
    if (recordEvent) {
        recordEvent("clickedSocialButton",
                    {{"socialSite", std::string(site)}, {"buttonLocation", kButtonLocation}});
    }
    // The visit is recorded on the click, before the link is tried and whether or not anything can
    // open it.
    if (PreferenceStore* prefs = world().services().prefs) {
        prefs->SetInt(openedKey, 1);
    }
    // An opener set on this menu wins over the world's.
    const auto& open = openLink ? openLink : world().services().openLink;
    if (open) {
        open(url);
    }
}

void MainMenu::OpenDiscord() {
    OpenSocial("Discord", ProfileKeys::OpenedDiscord.name,
               SocialLinks::From(world().services().settings).discordInvite);
}

void MainMenu::OpenTwitter() {
    OpenSocial("Twitter", ProfileKeys::OpenedTwitter.name,
               SocialLinks::From(world().services().settings).twitterProfile);
}

}  // namespace fg
