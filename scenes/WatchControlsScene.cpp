/*
 * Builds the world of controls laid over a watched run and returns the WatchControls component its
 * buttons act on. The component is added to the bar before any button exists, because each click
 * handler captures a reference to it. Buttons then take slots from the left, the progress bar gets
 * the width that remains, and pointers to the widgets are stored in the component's fields. The
 * widgets live in the given world, so those pointers and the returned reference are of use only
 * while its objects exist.
 */
#include "scenes/WatchControlsScene.h"

#include <string>

#include "Scripts/UI/Watch/WatchControls.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "scenes/UiKit.h"
#include "scenes/WatchConfig.h"

namespace fg {

namespace cfg = WatchConfig;

namespace {

constexpr float kOrthographicSize = 5.625f;  // any: the controls' world draws no sprites

Button& BarButton(World& world, GameObject& bar, const std::string& name, int slot,
                  const char* icon) {
    // Slots are 104 units apart (a 92 button and a 12 gap) after the 24 inset: slot 0 starts at
    // 24, slot 5 at 544.
    float x = cfg::kBarInset + static_cast<float>(slot) * (cfg::kButtonSize + cfg::kButtonGap);
    return kit::IconButton(world, bar, name, ui::kLeft, {x, 0}, icon, cfg::kButtonSize);
}

}  // namespace

WatchControls& BuildWatchControls(World& world) {
    world.CreateObject("Main Camera").AddComponent<CameraComponent>(kOrthographicSize);
    world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();

    Panel& barPanel = ui::PlaceWidget<Panel>(world, canvas, "WatchBar", ui::kBottom,
                                             {0, cfg::kBarBottom}, cfg::kBarSize);
    barPanel.color = kit::kShade;
    barPanel.cornerRadius = 30;
    GameObject& bar = barPanel.gameObject();
    auto& controls = bar.AddComponent<WatchControls>();
    controls.Chosen = kit::kText;
    controls.Unchosen = Color::Rgb(0xffffff, 0.55f);
    controls.WaveMark = kit::kText;
    controls.WaveMarkWidth = cfg::kWaveMarkWidth;

    Button& back = BarButton(world, bar, "Back", 0, "btn_back");
    back.onClick.Subscribe(controls, [&controls] { controls.GoBack(); });
    Button& pause = BarButton(world, bar, "Pause", 1, "btn_pause");
    pause.onClick.Subscribe(controls, [&controls] { controls.TogglePause(); });
    controls.PauseButton = &pause;
    // Read with the same index as kSpeeds below, so a fourth speed needs a fourth icon here.
    const char* speedIcons[] = {"btn_speed_1", "btn_speed_2", "btn_speed_3"};
    int slot = 2;
    for (std::size_t i = 0; i < std::size(cfg::kSpeeds); ++i, ++slot) {
        // A copy for the handler to capture by value, so each button keeps its own speed once the
        // loop moves on.
        int speed = cfg::kSpeeds[i];
        Button& button =
            BarButton(world, bar, "Speed" + std::to_string(speed), slot, speedIcons[i]);
        button.onClick.Subscribe(controls, [&controls, speed] { controls.ChooseSpeed(speed); });
        controls.SpeedButtons.emplace_back(&button, speed);
    }
    Button& skip = BarButton(world, bar, "Skip", slot, "btn_arrow_right");
    skip.onClick.Subscribe(controls, [&controls] { controls.ChooseSpeed(cfg::kSkipSpeed); });
    controls.SpeedButtons.emplace_back(&skip, cfg::kSkipSpeed);
    ++slot;

    // The progress bar fills the rest of the bar, its caption over it.
    float left = cfg::kBarInset + static_cast<float>(slot) * (cfg::kButtonSize + cfg::kButtonGap) +
                 cfg::kBarInset;
    // Six buttons put left at 24 + 6 * 104 + 24 = 672, which leaves 1100 - 672 - 24 = 404 for the
    // track and the caption. One more button would take 104 of that.
    float width = cfg::kBarSize.x - left - cfg::kBarInset;
    controls.Caption = &kit::RichCaption(world, bar, "Caption", ui::kTopLeft, {left, 16},
                                         {width, cfg::kCaptionHeight}, "Wave 1", cfg::kCaptionFont,
                                         TextAlign::Left);
    Panel& track =
        ui::PlaceWidget<Panel>(world, bar, "Progress", ui::kBottomLeft,
                               {left, cfg::kProgressBottom}, {width, cfg::kProgressHeight});
    track.color = kit::kTrack;
    track.raycastTarget = false;
    // Starts with no width, so the track shows empty until the fill is widened through
    // ProgressFill.
    Panel& fill = ui::PlaceWidget<Panel>(world, track.gameObject(), "Fill", ui::kLeft, {0, 0},
                                         {0, cfg::kProgressHeight});
    fill.color = kit::kHealth;
    fill.raycastTarget = false;
    controls.ProgressTrack = &track;
    controls.ProgressFill = &fill;

    // The offset is -16 - 140 - 16 = -172, which is 16 units above the bar. The notice hangs on
    // the canvas rather than the bar, and starts empty and hidden.
    RichLabel& notice = kit::RichCaption(world, canvas, "Notice", ui::kBottom,
                                         {0, cfg::kBarBottom - cfg::kBarSize.y - 16},
                                         cfg::kNoticeSize, "", cfg::kNoticeFont);
    notice.gameObject().SetActive(false);
    controls.Notice = &notice;
    return controls;
}

}  // namespace fg
