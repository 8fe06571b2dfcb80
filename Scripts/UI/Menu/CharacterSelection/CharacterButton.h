#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UiImage.h"

namespace fg {

// One hero button of the hero screen. The scene gives it the locked look (a dark portrait under
// a lock); once the hero is unlocked the portrait shows in its colours and the lock goes.
class CharacterButton : public Component {
  public:
    UiImage* Portrait = nullptr;
    GameObject* Lock = nullptr;
    std::string CharacterCode;

  protected:
    void OnEnabled() override;
    void OnFirstActive() override;

  private:
    void Refresh();

    static constexpr Color White = Color::Rgb(0xffffff);
};

}  // namespace fg
