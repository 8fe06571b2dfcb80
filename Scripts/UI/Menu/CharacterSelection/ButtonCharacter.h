#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiImage.h"

namespace fg {

// A button picture elsewhere in the menu that shows the chosen hero.
class ButtonCharacter : public Component {
  public:
    std::string Icebud;
    std::string IcebudCat;
    std::string IcebudRabbit;
    std::string IcebudFrog;
    std::string IcebudNinja;
    std::string IcebudTropical;
    std::string IcebudSpider;
    std::string IcebudCyclops;
    std::string IcebudMecha;
    std::string IcebudGhost;

    // Shows the stored hero's picture; a code outside the ten keeps the picture.
    void UpdateImage();

  protected:
    void OnFirstActive() override;
    void OnEnabled() override;

  private:
    const std::string* PictureFor(std::string_view heroCode) const;

    UiImage* UI_Image = nullptr;
};

}  // namespace fg
