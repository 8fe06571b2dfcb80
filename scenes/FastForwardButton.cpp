#include "scenes/FastForwardButton.h"

#include "Scripts/UI/Game/FastForward.h"
#include "platform/ui/Button.h"
#include "scenes/UiKit.h"

namespace fg {

void BuildFastForwardButton(World& world, GameObject& hud, GameManager& run) {
    // Under the pause button and a little smaller, so the two are not mistaken for one another.
    Button& button =
        kit::IconButton(world, hud, "FastForward", ui::kTopRight, {-36, 156}, "btn_speed_1", 112);
    auto& control = button.gameObject().AddComponent<FastForward>();
    control._GameManager = &run;
    control.SpeedButton = &button;
    button.onClick.Subscribe(control, [&control] { control.Cycle(); });
}

}  // namespace fg
