#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "Scripts/HeroCodes.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/Component.h"
#include "platform/online/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"

namespace fg {

class MainMenu;
class Quest;

// The hero screen: the ten hero buttons, the animated preview with its level look and star,
// and for a locked hero its quest and the unlock banner instead of the confirm button.
// Confirming stores the hero that every later run plays.
class CharacterUIManager : public Component {
  public:
    MainMenu* UIManager = nullptr;
    std::string BackgroundBlue;
    std::string BackgroundYellow;
    Quest* _Quest = nullptr;
    Button* ButtonCharacterSelect = nullptr;
    GameObject* UnlockBanner = nullptr;
    UiImage* CharacterLevelStar = nullptr;
    std::array<std::string, 3> CharacterLevelStars;
    // Each has a child "Glow" (the highlight) and a child "Button" with the background image.
    GameObject* IcebudBase = nullptr;
    GameObject* IcebudCat = nullptr;
    GameObject* IcebudRabbit = nullptr;
    GameObject* IcebudFrog = nullptr;
    GameObject* IcebudNinja = nullptr;
    GameObject* IcebudTropical = nullptr;
    GameObject* IcebudSpider = nullptr;
    GameObject* IcebudCyclops = nullptr;
    GameObject* IcebudMecha = nullptr;
    GameObject* IcebudGhost = nullptr;
    std::string IcebudLives;
    UiImage* LeftLives = nullptr;
    UiImage* RightLives = nullptr;
    SkeletonGraphic* HeroAnimation = nullptr;

    void SelectCharacter(const std::string& characterCode);
    void SelectIcebudBase() { SelectCharacter(std::string(HeroCodes::kBase)); }
    void SelectIcebudCat() { SelectCharacter(std::string(HeroCodes::kCat)); }
    void SelectIcebudRabbit() { SelectCharacter(std::string(HeroCodes::kRabbit)); }
    void SelectIcebudFrog() { SelectCharacter(std::string(HeroCodes::kFrog)); }
    void SelectIcebudNinja() { SelectCharacter(std::string(HeroCodes::kNinja)); }
    void SelectIcebudTropical() { SelectCharacter(std::string(HeroCodes::kTrop)); }
    void SelectIcebudSpider() { SelectCharacter(std::string(HeroCodes::kSpider)); }
    void SelectIcebudCyclops() { SelectCharacter(std::string(HeroCodes::kCyclops)); }
    void SelectIcebudMecha() { SelectCharacter(std::string(HeroCodes::kMecha)); }
    void SelectIcebudGhost() { SelectCharacter(std::string(HeroCodes::kGhost)); }
    void ClickLevelUp();
    void ClickLevelDown();
    void ConfirmSelection();
    // Gives the selected hero button its normal look back and hides the quest.
    void Reset();

    // Outward call; the default reaches the analytics service.
    std::function<void(std::string_view event, analytics::Parameters params)> recordEvent =
        analytics::RecordEvent;

    const std::string& selectedCharacterCode() const { return SelectedCharacterCode; }
    const GameObject* selectedCharacter() const { return SelectedCharacter; }
    int characterLevel() const { return CharacterLevel; }

  protected:
    void OnCreated() override;
    void OnEnabled() override;

  private:
    GameObject* HeroButton(std::string_view characterCode) const;
    bool Locked(std::string_view characterCode) const;
    void ShowLevel();

    GameObject* SelectedCharacter = nullptr;
    std::string SelectedCharacterCode;
    int CharacterLevel = 1;
};

}  // namespace fg
