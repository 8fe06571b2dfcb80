/*
 * Puts the picture of the stored hero on the UiImage of its own game object. The image is looked
 * up once, at the first activation; after that each enabling reads the profile again, so a newly
 * confirmed hero shows when the button comes back.
 */
#include "Scripts/UI/Menu/CharacterSelection/ButtonCharacter.h"

#include <utility>

#include "Scripts/HeroCodes.h"
#include "Scripts/ProfileKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

void ButtonCharacter::OnFirstActive() {
    UI_Image = gameObject().GetComponent<UiImage>();
    UpdateImage();
}

void ButtonCharacter::OnEnabled() {
    // The first enabling comes before the image is taken; the first activation covers it.
    if (UI_Image != nullptr) {
        UpdateImage();
    }
}

// Returns a pointer to one of this component's strings, or null for a code that is not in the
// table.
const std::string* ButtonCharacter::PictureFor(std::string_view heroCode) const {
    const std::pair<std::string_view, const std::string*> pictures[] = {
        {HeroCodes::kBase, &Icebud},         {HeroCodes::kCat, &IcebudCat},
        {HeroCodes::kRabbit, &IcebudRabbit}, {HeroCodes::kFrog, &IcebudFrog},
        {HeroCodes::kNinja, &IcebudNinja},   {HeroCodes::kTrop, &IcebudTropical},
        {HeroCodes::kSpider, &IcebudSpider}, {HeroCodes::kCyclops, &IcebudCyclops},
        {HeroCodes::kMecha, &IcebudMecha},   {HeroCodes::kGhost, &IcebudGhost},
    };
    for (const auto& [code, picture] : pictures) {
        if (code == heroCode) {
            return picture;
        }
    }
    return nullptr;
}

void ButtonCharacter::UpdateImage() {
    // This method is public, so it can be called before the first activation, and the object may
    // have no image at all.
    if (UI_Image == nullptr) {
        return;
    }
    const PreferenceStore* prefs = world().services().prefs;
    std::string hero = prefs != nullptr ? Get(*prefs, ProfileKeys::Character)
                                        : std::string(ProfileKeys::Character.fallback);
    if (const std::string* picture = PictureFor(hero)) {
        UI_Image->picture = *picture;
    }
}

}  // namespace fg
