/*
 * Switches the gameplay scene between its main, settings, perk and game-over panels, and handles
 * leaving the scene, the link buttons and the banners. The four panel-opening methods each set all
 * four panels, so they can follow one another in any order without leaving two open. IsPerkOn
 * remembers whether the perk phase was under way, so Resume can go back from the settings to the
 * right panel. Opening the main, perk or settings panel also sets the world's time scale, which
 * outlives the scene and is therefore put back to 1 by Replay and Quit.
 */
#include "Scripts/UI/Game/GameUIManager.h"

#include <utility>

#include "Scripts/HeroCodes.h"
#include "Scripts/UI/Game/SocialLinks.h"
#include "Scripts/UI/Game/Wave.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/online/Analytics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/UiImage.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

constexpr const char* kTag = "GameUIManager";

void Show(GameObject* panel, bool shown) {
    if (panel != nullptr) {
        panel->SetActive(shown);
    }
}

}  // namespace

// The default recorder forwards to analytics. recordEvent can be replaced, and Record skips it
// when it is empty.
GameUIManager::GameUIManager()
    : recordEvent([](const std::string& event, const std::map<std::string, std::string>& params) {
          analytics::RecordEvent(event, analytics::Parameters(params.begin(), params.end()));
      }) {}

GameUIManager* GameUIManager::Find(const World& world) {
    // Relies on the tag set in OnCreated, so a manager that has not been created yet is not found.
    GameObject* object = world.FindWithTag(kTag);
    return object != nullptr ? object->GetComponent<GameUIManager>() : nullptr;
}

void GameUIManager::OnCreated() {
    // Enemies find the manager by this tag to hear its two events.
    gameObject().SetTag(kTag);
}

void GameUIManager::OnFirstActive() {
    if (bindVolumeSliders) {
        bindVolumeSliders(MusicSlider, SFXSlider);
    }
}

void GameUIManager::SetTimeScale(float scale) {
    world().time().timeScale = scale;
}

void GameUIManager::OpenMain() {
    Show(MainUI, true);
    Show(SettingsUI, false);
    Show(PerksUI, false);
    Show(GameOverUI, false);
    // Cleared so that a later visit to the settings resumes to the main panel rather than the
    // perks.
    IsPerkOn = false;
    SetTimeScale(1);
    OpenMainEvent.Invoke();
}

// IsPerkOn is left alone here: Resume needs it to tell whether the settings were opened from the
// perk phase.
void GameUIManager::OpenSettings() {
    Show(MainUI, false);
    Show(SettingsUI, true);
    Show(PerksUI, false);
    Show(GameOverUI, false);
    Show(HelpPanel, false);
    if (resetAcquiredPerks) {
        resetAcquiredPerks();
    }
    // Zero freezes scaled time and makes FastForward::WavePlays false; OpenMain and OpenPerks set
    // it back to 1.
    SetTimeScale(0);
    OpenSettingsEvent.Invoke();
}

void GameUIManager::OpenPerks() {
    Show(MainUI, false);
    Show(SettingsUI, false);
    Show(PerksUI, true);
    Show(GameOverUI, false);
    IsPerkOn = true;
    // The perk phase runs at normal speed; the run controller's paused flag holds the waves.
    SetTimeScale(1);
}

void GameUIManager::OpenGameOver(int score) {
    Show(MainUI, false);
    Show(SettingsUI, false);
    Show(PerksUI, false);
    Show(GameOverUI, true);
    if (GameOverScore != nullptr) {
        GameOverScore->text = std::to_string(score);
    }
}

void GameUIManager::Resume() {
    // Goes through the full opening method, so the panels and the time scale are restored
    // together. PerksManager keeps its hand, as the wave number has not changed.
    if (IsPerkOn) {
        OpenPerks();
    } else {
        OpenMain();
    }
}

void GameUIManager::ToggleHelp() {
    if (HelpPanel != nullptr) {
        HelpPanel->SetActive(!HelpPanel->activeSelf());
    }
}

void GameUIManager::Record(const std::string& event,
                           const std::map<std::string, std::string>& params) {
    if (recordEvent) {
        recordEvent(event, params);
    }
}

void GameUIManager::Replay(std::string buttonLocation) {
    PreferenceStore* prefs = world().services().prefs;
    std::string hero = prefs != nullptr ? prefs->GetString("FG_Character", "") : std::string();
    // Recorded before the load, while this manager still exists.
    Record("runStarted", {{"buttonLocation", std::move(buttonLocation)}, {"selectedHero", hero}});
    // Loading the scene destroys this manager, so hold on to the world.
    World& w = world();
    w.LoadScene(w.activeSceneIndex());
    // The time scale outlives the scene: the fresh run must not start frozen.
    w.time().timeScale = 1;
}

void GameUIManager::Quit() {
    World& w = world();
    // The main menu comes right before the gameplay scene in the build order; a game started
    // straight in its run has nothing to go back to, so quitting closes it.
    if (w.activeSceneIndex() > 0) {
        w.LoadScene(w.activeSceneIndex() - 1);
    } else {
        w.RequestQuit();
    }
    // As in Replay, a scale of 0 left by the settings panel would freeze the next scene.
    w.time().timeScale = 1;
}

void GameUIManager::OpenSocial(std::string_view site, const char* openedKey,
                               const std::string& url) {
    Record("clickedSocialButton",
           {{"socialSite", std::string(site)}, {"buttonLocation", "Game Over Screen"}});
    if (PreferenceStore* prefs = world().services().prefs) {
        prefs->SetInt(openedKey, 1);
    }
    // The manager's own openLink takes precedence over the world's service. With neither set, the
    // click is still recorded and nothing opens.
    const auto& open = openLink ? openLink : world().services().openLink;
    if (open) {
        open(url);
    }
}

void GameUIManager::OpenDiscord() {
    OpenSocial("Discord", "FG_OpenedDiscord",
               SocialLinks::From(world().services().settings).discordInvite);
}

void GameUIManager::OpenTwitter() {
    OpenSocial("Twitter", "FG_OpenedTwitter",
               SocialLinks::From(world().services().settings).twitterProfile);
}

void GameUIManager::NewWave(int waveNum) {
    if (WaveUI != nullptr) {
        WaveUI->ShowWave(waveNum);
    }
    if (WaveCounter != nullptr) {
        WaveCounter->text = "Wave " + std::to_string(waveNum);
    }
}

void GameUIManager::ShowTipBanner() {
    Show(TipBanner, true);
}

const std::string* GameUIManager::PortraitFor(std::string_view heroCode) const {
    // Pairs each code with a pointer to a member, so no picture path is copied and the result
    // stays valid as long as the manager does.
    const std::pair<std::string_view, const std::string*> portraits[] = {
        {HeroCodes::kCat, &PortraitIBCat},         {HeroCodes::kRabbit, &PortraitIBRabbit},
        {HeroCodes::kFrog, &PortraitIBFrog},       {HeroCodes::kNinja, &PortraitIBNinja},
        {HeroCodes::kTrop, &PortraitIBTrop},       {HeroCodes::kSpider, &PortraitIBSpider},
        {HeroCodes::kCyclops, &PortraitIBCyclops}, {HeroCodes::kMecha, &PortraitIBMecha},
        {HeroCodes::kGhost, &PortraitIBGhost},
    };
    for (const auto& [code, picture] : portraits) {
        if (code == heroCode) {
            return picture;
        }
    }
    return nullptr;
}

void GameUIManager::UnlockCharacter(std::string skater) {
    if (NewCharacterUnlock == nullptr) {
        return;
    }
    // Shown before the portrait is looked up, so the banner appears even when its image is
    // missing.
    NewCharacterUnlock->SetActive(true);
    GameObject* portrait = NewCharacterUnlock->FindChild("Portrait");
    UiImage* image = portrait != nullptr ? portrait->GetComponent<UiImage>() : nullptr;
    if (image == nullptr) {
        log::Warn("the hero-unlocked banner '{}' has no image 'Portrait'",
                  NewCharacterUnlock->name());
        return;
    }
    // The base hero and unknown codes keep whatever portrait the banner had.
    if (const std::string* picture = PortraitFor(skater)) {
        image->picture = *picture;
    }
}

}  // namespace fg
