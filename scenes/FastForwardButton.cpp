#include "scenes/FastForwardButton.h"

#include "Scripts/UI/Game/FastForward.h"
#include "platform/ui/Button.h"
#include "scenes/UiKit.h"

namespace fg {

void BuildFastForwardButton(World& world, GameObject& hud) {
    // In the bottom corner under the fort, where only snow lies: near the thumb on a phone, and
    // clear of the hero the player watches.
    Button& button =
        kit::IconButton(world, hud, "FastForward", ui::kBottomRight, {-28, -28}, "btn_speed_1");
    auto& control = button.gameObject().AddComponent<FastForward>();
    control.SpeedButton = &button;
    button.onClick.Subscribe(control, [&control] { control.Cycle(); });
}

}  // namespace fg
