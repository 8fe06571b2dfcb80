#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// A settings button whose caption lights up white while held and rests dark blue after.
class SettingsButton : public Component {
  public:
    RichLabel* Text = nullptr;

    void OnPressDown();
    void OnPressUp();

  private:
    static constexpr Color White = Color::Rgb(0xffffff);
    static constexpr Color Blue = Color::Rgb(0x0d3054);
};

}  // namespace fg
