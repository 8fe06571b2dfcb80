/*
 * Keeps one hero picked and redraws the hero screen around it. A pick goes through
 * SelectCharacter, which first strips the old button's selected look with Reset, then styles the
 * new one, changes the preview's skin and asks Locked whether to show the quest or the confirm
 * button. The pick stays in memory until ConfirmSelection writes it to the preferences, so
 * browsing heroes changes nothing stored. The previewed level is separate: the level clicks change
 * only the idle animation and the star.
 */
#include "Scripts/UI/Menu/CharacterSelection/CharacterUIManager.h"

#include <utility>

#include "Scripts/HeroCodes.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/UI/InterfaceTuningConfig.h"
#include "Scripts/UI/Menu/CharacterSelection/Quest.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

namespace {

void Show(GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

UiImage* ChildImage(const GameObject& button, std::string_view child) {
    GameObject* o = button.FindChild(child);
    return o != nullptr ? o->GetComponent<UiImage>() : nullptr;
}

// Without a preference store the key's own fallback code is used, so the screen still opens on a
// hero.
std::string StoredCharacter(World& world) {
    const PreferenceStore* prefs = world.services().prefs;
    return prefs != nullptr ? Get(*prefs, ProfileKeys::Character)
                            : std::string(ProfileKeys::Character.fallback);
}

}  // namespace

void CharacterUIManager::OnCreated() {
    Show(UnlockBanner, false);
    SelectCharacter(StoredCharacter(world()));
}

void CharacterUIManager::OnEnabled() {
    // A hero picked but not confirmed stays picked between visits.
    SelectCharacter(SelectedCharacterCode.empty() ? StoredCharacter(world())
                                                  : SelectedCharacterCode);
}

// The table is built on each call because it reads the scene's button pointers. The result is null
// for an unknown code and also for a hero whose button was not set.
GameObject* CharacterUIManager::HeroButton(std::string_view characterCode) const {
    const std::pair<std::string_view, GameObject*> buttons[] = {
        {HeroCodes::kBase, IcebudBase},     {HeroCodes::kCat, IcebudCat},
        {HeroCodes::kRabbit, IcebudRabbit}, {HeroCodes::kFrog, IcebudFrog},
        {HeroCodes::kNinja, IcebudNinja},   {HeroCodes::kTrop, IcebudTropical},
        {HeroCodes::kSpider, IcebudSpider}, {HeroCodes::kCyclops, IcebudCyclops},
        {HeroCodes::kMecha, IcebudMecha},   {HeroCodes::kGhost, IcebudGhost},
    };
    for (const auto& [code, button] : buttons) {
        if (code == characterCode) {
            return button;
        }
    }
    return nullptr;
}

// The base hero needs no stored unlock. For the others the value kept under their code decides: 1
// or more is unlocked, 0 or less is locked.
bool CharacterUIManager::Locked(std::string_view characterCode) const {
    if (characterCode == HeroCodes::kBase) {
        return false;
    }
    const PreferenceStore* prefs = world().services().prefs;
    int unlocked = prefs != nullptr ? Get(*prefs, ProfileKeys::Unlock, characterCode)
                                    : ProfileKeys::Unlock.fallback;
    return unlocked <= 0;
}

void CharacterUIManager::Reset() {
    if (SelectedCharacter != nullptr) {
        SelectedCharacter->SetAsFirstSibling();
        Show(SelectedCharacter->FindChild("Glow"), false);
        if (UiImage* background = ChildImage(*SelectedCharacter, "Button")) {
            background->picture = BackgroundBlue;
        }
        SelectedCharacter->SetLocalScale({1, 1, 1});
    }
    if (_Quest != nullptr) {
        Show(&_Quest->gameObject(), false);
    }
}

void CharacterUIManager::SelectCharacter(const std::string& characterCode) {
    // Compared before the next line overwrites the old code; after it the two would always match,
    // and a new hero would not go back to level 1.
    bool sameHero = characterCode == SelectedCharacterCode;
    SelectedCharacterCode = characterCode;
    // Must run while SelectedCharacter is still the old button, or that button would keep its
    // glow, yellow background and larger scale.
    Reset();

    // An unknown code finds no button: the last one stays selected.
    if (GameObject* button = HeroButton(characterCode)) {
        SelectedCharacter = button;
        for (UiImage* lives : {LeftLives, RightLives}) {
            if (lives != nullptr) {
                lives->picture = IcebudLives;
            }
        }
    }
    if (SelectedCharacter != nullptr) {
        SelectedCharacter->SetAsLastSibling();
        SelectedCharacter->SetLocalScale(
            {InterfaceTuningConfig::kSelectedScale, InterfaceTuningConfig::kSelectedScale, 1});
    }
    if (HeroAnimation != nullptr) {
        HeroAnimation->skeleton().SetSkin(characterCode);
        // Without this the slots can keep attachments of the previous skin.
        HeroAnimation->skeleton().SetSlotsToSetupPose();
        HeroAnimation->state().Update(0);  // the new skin shows in this frame
    }

    bool locked = Locked(characterCode);
    GameObject* confirm =
        ButtonCharacterSelect != nullptr ? &ButtonCharacterSelect->gameObject() : nullptr;
    if (locked) {
        if (_Quest != nullptr) {
            Show(&_Quest->gameObject(), true);
            _Quest->UpdateText(characterCode);
        }
        Show(confirm, false);
        Show(UnlockBanner, true);
    } else {
        if (_Quest != nullptr) {
            Show(&_Quest->gameObject(), false);
        }
        // Only an unlocked hero gets the glow and the yellow background; a locked one is just
        // enlarged.
        if (SelectedCharacter != nullptr) {
            Show(SelectedCharacter->FindChild("Glow"), true);
            if (UiImage* background = ChildImage(*SelectedCharacter, "Button")) {
                background->picture = BackgroundYellow;
            }
        }
        Show(confirm, true);
        Show(UnlockBanner, false);
    }

    // The same hero again keeps the previewed level and its animation.
    if (sameHero) {
        return;
    }
    CharacterLevel = 1;
    ShowLevel();
}

// Levels count from 1 and the array from 0: level 1 plays "idle1" and shows star 0.
void CharacterUIManager::ShowLevel() {
    if (HeroAnimation != nullptr) {
        HeroAnimation->state().SetAnimation("idle" + std::to_string(CharacterLevel), true);
    }
    if (CharacterLevelStar != nullptr) {
        CharacterLevelStar->picture = CharacterLevelStars[CharacterLevel - 1];
    }
}

void CharacterUIManager::ClickLevelUp() {
    // Wraps past the top: with three looks, 2 % 3 + 1 = 3 and 3 % 3 + 1 = 1.
    CharacterLevel = CharacterLevel % InterfaceTuningConfig::kLevelLooks + 1;
    ShowLevel();
}

void CharacterUIManager::ClickLevelDown() {
    CharacterLevel = CharacterLevel == 1 ? InterfaceTuningConfig::kLevelLooks : CharacterLevel - 1;
    ShowLevel();
}

void CharacterUIManager::ConfirmSelection() {
    // Stored before OpenMain, so whatever reads the hero as the main panel turns on finds the new
    // one.
    if (PreferenceStore* prefs = world().services().prefs) {
        Set(*prefs, ProfileKeys::Character, SelectedCharacterCode);
    }
    if (recordEvent) {
        recordEvent("selectedHero", {{"selectedHero", SelectedCharacterCode}});
    }
    if (UIManager != nullptr) {
        UIManager->OpenMain();
    }
}

}  // namespace fg
