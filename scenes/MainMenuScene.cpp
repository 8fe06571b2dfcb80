/*
 * Builds the whole home scene in one pass: sound and online objects, a still landscape, then a
 * canvas with one root object per menu panel. BuildMainMenuScene makes the MainMenu component
 * before the panels, because each builder takes it by reference and wires its buttons to the
 * menu's methods. The builders hand back their root objects, which are stored in the menu's
 * fields, while the settings builder also fills in the two sliders. Clicks then run from a button
 * through its lambda into MainMenu, so no function here holds state of its own once the scene
 * stands.
 */
#include "scenes/MainMenuScene.h"

#include "Scripts/AudioController.h"
#include "Scripts/UI/Menu/CharacterSelection/ButtonCharacter.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "Scripts/UI/Menu/MenuButton.h"
#include "Scripts/UI/Settings/SettingsButton.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "scenes/GamePlayConfig.h"
#include "scenes/MainMenuTexts.h"
#include "scenes/MenuPanels.h"
#include "scenes/OnlineServicesObject.h"
#include "scenes/UiKit.h"

namespace fg {

namespace cfg = GamePlayConfig;
namespace txt = MainMenuTexts;

namespace {

// The run's own landscape, standing still under the day sky, framed as the run frames it so the
// first run starts where the menu left off.
void BuildLandscape(World& world) {
    // The camera comes first because the sky is made as its child.
    GameObject& camera = world.CreateObject("Main Camera");
    camera.SetPosition(cfg::kGameView);
    camera.AddComponent<CameraComponent>(cfg::kOrthographicSize);
    GameObject& sky = world.CreateObject("Sky", &camera);
    // Local to the camera: the sky lies 20 units along z from it and follows if the camera is ever
    // moved, whereas the clouds and scenery have world positions.
    sky.SetLocalPosition({0, 0, 20});
    sky.AddComponent<SpriteRenderer>(cfg::kSkies[0], cfg::kSkySize, 0);
    for (const cfg::CloudStart& start : cfg::kClouds) {
        GameObject& cloud = world.CreateObject("Cloud");
        cloud.SetPosition(start.position);
        cloud.SetLocalScale({start.scale, start.scale, start.scale});
        // One index picks both the picture and its size, so the two config arrays must stay in the
        // same order and have the same length.
        cloud.AddComponent<SpriteRenderer>(cfg::kCloudPictures[start.picture],
                                           cfg::kCloudSizes[start.picture], cfg::kCloudOrder);
    }
    for (const cfg::SceneryLayer& layer : cfg::kScenery) {
        // The picture's path doubles as the object's name.
        GameObject& o = world.CreateObject(layer.picture);
        // The layer is placed by its anchor point, and the pivot set below says which point of the
        // picture lands there, so the two values belong together.
        o.SetPosition({layer.anchor.x, layer.anchor.y, 0});
        o.AddComponent<SpriteRenderer>(layer.picture, layer.size, layer.order)
            .SetPivot(layer.pivot);
    }
    GameObject& fort = world.CreateObject("Fort");
    fort.SetPosition(cfg::kFortPosition);
    auto& fortSkeleton =
        fort.AddComponent<SkeletonAnimation>(*world.services().skeletons, cfg::kFortSkeleton);
    fortSkeleton.sortingOrder = cfg::kFortOrder;
    // The skin and animation names must exist in the skeleton that the config names.
    fortSkeleton.skeleton().SetSkin("wood1");
    fortSkeleton.state().SetAnimation("idle", true);
}

// A dark veil over the landscape for every panel but the main one.
GameObject& Veiled(World& world, GameObject& canvas, const std::string& name) {
    // The veil itself is the panel's root and carries the given name. The card is built as its
    // child, so switching the root on or off takes both.
    Panel& shade = ui::FillWidget<Panel>(world, canvas, name);
    shade.color = kit::kShade;
    return shade.gameObject();
}

// Builds the main panel and returns its root. Each click handler captures the MainMenu object by
// reference, which stays valid after this function returns but requires the menu to live as long
// as its buttons.
GameObject& BuildMain(World& world, GameObject& canvas, MainMenu& menu) {
    GameObject& main = ui::Fill(world, canvas, "MainUI");
    kit::Picture(world, main, "Logo", ui::kTop, {0, 36}, {1100, 268}, "art/ui/logo.svg");

    // Offsets from the centre grow to the right and downwards: this button spans 40 ± 90, ending
    // at 130, and the pair below it starts at 250 - 75 = 175.
    Button& play =
        GrowingButton(world, main, "Play", ui::kCenter, {0, 40}, txt::kPlay, "gold", {560, 180});
    play.onClick.Subscribe(menu, [&menu] { menu.PlayGame(); });

    // The heroes button wears the chosen hero's portrait.
    Button& heroes = GrowingButton(world, main, "Heroes", ui::kCenter, {-250, 250}, txt::kHeroes,
                                   "primary", {440, 150});
    // Makes room for the portrait, which starts 30 units from the left edge and is 120 wide: the
    // caption begins at 30 + 120 = 150. The lookup relies on the kit naming the button's label
    // "Caption".
    heroes.gameObject().FindChild("Caption")->GetComponent<RectTransform>()->Stretch(150, 10, 24,
                                                                                     20);
    // Starts with the same picture that is given to Icebud below.
    UiImage& portrait = kit::Picture(world, heroes.gameObject(), "Portrait", ui::kLeft, {30, -6},
                                     {120, 120}, "art/hero/ib/head.svg");
    // Sits on the portrait's own object, beside the image, and holds one picture path per hero.
    // The folder names don't all follow the field names, as with ib_trop, so a new hero needs its
    // path written out.
    auto& chosen = portrait.gameObject().AddComponent<ButtonCharacter>();
    chosen.Icebud = "art/hero/ib/head.svg";
    chosen.IcebudCat = "art/hero/ib_cat/head.svg";
    chosen.IcebudRabbit = "art/hero/ib_rabbit/head.svg";
    chosen.IcebudFrog = "art/hero/ib_frog/head.svg";
    chosen.IcebudNinja = "art/hero/ib_ninja/head.svg";
    chosen.IcebudTropical = "art/hero/ib_trop/head.svg";
    chosen.IcebudSpider = "art/hero/ib_spider/head.svg";
    chosen.IcebudCyclops = "art/hero/ib_cyclops/head.svg";
    chosen.IcebudMecha = "art/hero/ib_mecha/head.svg";
    chosen.IcebudGhost = "art/hero/ib_ghost/head.svg";
    heroes.onClick.Subscribe(menu, [&menu] { menu.OpenCharacter(); });

    // Mirrors the heroes button: centres 500 apart and widths of 440 leave a gap of 60 between the
    // two. Changing one offset or width calls for the same change in the other.
    Button& board = GrowingButton(world, main, "Leaderboard", ui::kCenter, {250, 250},
                                  txt::kLeaderboard, "primary", {440, 150});
    board.onClick.Subscribe(menu, [&menu] { menu.OpenLeaderboard(); });

    // Below the two, apart from the run of a player's own choosing.
    Button& daily = GrowingButton(world, main, "DailyRun", ui::kCenter, {0, 420}, txt::kDailyRun,
                                  "primary", {440, 120});
    // This button is 120 high against the 150 of the pair above, so its caption has a font size of
    // its own. The kit's caption must be a Label for this to work.
    daily.gameObject().FindChild("Caption")->GetComponent<Label>()->fontSize = 46;
    daily.onClick.Subscribe(menu, [&menu] { menu.OpenDaily(); });

    // The four corner buttons keep 36 units from both edges. The offset's sign points inwards from
    // its corner: negative x from the right, negative y from the bottom.
    Button& settings =
        kit::IconButton(world, main, "Settings", ui::kTopRight, {-36, 36}, "btn_settings");
    settings.onClick.Subscribe(menu, [&menu] { menu.OpenSettings(); });
    Button& help = kit::IconButton(world, main, "Help", ui::kTopLeft, {36, 36}, "btn_help");
    help.onClick.Subscribe(menu, [&menu] { menu.OpenHelp(); });
    Button& chat = kit::IconButton(world, main, "Discord", ui::kBottomLeft, {36, -36}, "btn_chat");
    chat.onClick.Subscribe(menu, [&menu] { menu.OpenDiscord(); });
    Button& share =
        kit::IconButton(world, main, "Twitter", ui::kBottomRight, {-36, -36}, "btn_share");
    share.onClick.Subscribe(menu, [&menu] { menu.OpenTwitter(); });
    return main;
}

// A gold settings button whose caption lights up while held.
Button& SettingsTextButton(World& world, GameObject& parent, std::string name, Vec2 offset,
                           std::string_view caption) {
    constexpr Vec2 kSize{360, 120};
    Button& button =
        ui::PlaceWidget<Button>(world, parent, std::move(name), ui::kBottom, offset, kSize);
    button.picture = "art/ui/button_gold.svg";
    // The margins of 24, 10, 24 and 20 leave the caption 312 x 90 of the 360 x 120 button, with
    // more room below than above.
    RichLabel& text =
        ui::FillWidget<RichLabel>(world, button.gameObject(), "Caption", 24, 10, 24, 20);
    text.text = std::string(caption);
    text.fontSize = 40;
    text.color = kit::kGoldInk;
    auto& feel = button.gameObject().AddComponent<SettingsButton>();
    // Set before the handlers are attached, so that the first press already finds its caption.
    feel.Text = &text;
    // Press and release work as a pair: without the second handler the caption would stay lit
    // after the first press.
    button.onPointerDown.Subscribe(feel, [&feel] { feel.OnPressDown(); });
    button.onPointerUp.Subscribe(feel, [&feel] { feel.OnPressUp(); });
    return button;
}

// Besides returning the root for the caller to store, this writes the menu's MusicSlider and
// SFXSlider, so the menu has no sliders until it has run.
GameObject& BuildSettings(World& world, GameObject& canvas, MainMenu& menu) {
    GameObject& settings = Veiled(world, canvas, "SettingsUI");
    Panel& card = kit::Card(world, settings, "Card", ui::kCenter, {0, 0}, {1040, 640});
    GameObject& c = card.gameObject();
    kit::Caption(world, c, "Title", ui::kTop, {0, 40}, {800, 100}, txt::kSettingsTitle, 76);
    kit::Picture(world, c, "MusicIcon", ui::kTopLeft, {90, 190}, {84, 84}, "art/ui/btn_music.svg");
    kit::Caption(world, c, "MusicCaption", ui::kTopLeft, {190, 190}, {220, 84}, txt::kMusic, 40,
                 TextAlign::Left);
    // Centred on its row: the icon's middle is at 190 + 42 = 232 and the slider's at 214 + 18 =
    // 232. The sound row repeats this 120 units lower.
    menu.MusicSlider =
        &kit::VolumeSlider(world, c, "MusicSlider", ui::kTopLeft, {420, 214}, {520, 36});
    kit::Picture(world, c, "SoundIcon", ui::kTopLeft, {90, 310}, {84, 84},
                 "art/ui/btn_sound_on.svg");
    kit::Caption(world, c, "SoundCaption", ui::kTopLeft, {190, 310}, {220, 84}, txt::kSounds, 40,
                 TextAlign::Left);
    menu.SFXSlider = &kit::VolumeSlider(world, c, "SFXSlider", ui::kTopLeft, {420, 334}, {520, 36});

    // Two buttons 360 wide with centres 400 apart leave a gap of 40.
    Button& help = SettingsTextButton(world, c, "Help", {-200, -56}, txt::kHelp);
    help.onClick.Subscribe(menu, [&menu] { menu.OpenHelp(); });
    Button& back = SettingsTextButton(world, c, "Back", {200, -56}, txt::kBack);
    back.onClick.Subscribe(menu, [&menu] { menu.OpenMain(); });
    return settings;
}

GameObject& BuildHelp(World& world, GameObject& canvas, MainMenu& menu) {
    GameObject& help = Veiled(world, canvas, "HelpUI");
    Panel& card = kit::Card(world, help, "Card", ui::kCenter, {0, 0}, {1360, 960});
    GameObject& c = card.gameObject();
    kit::Caption(world, c, "Title", ui::kTop, {0, 36}, {900, 100}, txt::kHelp, 72);
    // Rows are 140 high and start every 150 units, at 160, 310, 460, 610 and 760. The fifth ends
    // at 900 in a card 960 high; a sixth would end at 1050, so more entries need a taller card or
    // a smaller step.
    float y = 160;
    for (const txt::HelpEntry& entry : txt::kHelpEntries) {
        GameObject& row = ui::Place(world, c, "Line", ui::kTopLeft, {70, y}, {1220, 140});
        kit::Picture(world, row, "Picture", ui::kLeft, {0, 0}, {210, 132}, entry.picture);
        // The text starts at 240, 30 past the picture's edge, and its 980 units end exactly at the
        // row's width of 1220.
        RichLabel& text =
            kit::Prose(world, row, "Text", ui::kLeft, {240, 0}, {980, 132}, entry.text, 34);
        // Entries differ in length, so the size is fitted between 24 and 36 rather than held at
        // the 34 passed above.
        text.autoSize = true;
        text.minFontSize = 24;
        text.maxFontSize = 36;
        y += 150;
    }
    Button& back = kit::IconButton(world, c, "Back", ui::kTopRight, {-36, 30}, "btn_back", 104);
    back.onClick.Subscribe(menu, [&menu] { menu.OpenMain(); });
    return help;
}

}  // namespace

// Stands outside the unnamed namespace because MenuPanels.h offers it to the other panels. It
// leaves the look to the kit's text button and adds a MenuButton component to the same object for
// the press effect.
Button& GrowingButton(World& world, GameObject& parent, std::string name, Vec2 anchor, Vec2 offset,
                      std::string_view caption, std::string_view style, Vec2 size) {
    Button& button =
        kit::TextButton(world, parent, std::move(name), anchor, offset, caption, style, size);
    auto& grow = button.gameObject().AddComponent<MenuButton>();
    // Both handlers are needed: the release undoes the growth that the press starts.
    button.onPointerDown.Subscribe(grow, [&grow] { grow.OnPressDownGrow(); });
    button.onPointerUp.Subscribe(grow, [&grow] { grow.OnPressUpGrow(); });
    return button;
}

// The order matters from the canvas on: the canvas is the parent of every panel, and the menu must
// exist before a builder can wire a button to it. This function itself switches no panel on or
// off.
void BuildMainMenuScene(World& world) {
    // Made once, here; the copy of every later visit removes itself.
    GameObject& audio = world.CreateObject("AudioController");
    audio.SetTag("AudioController");
    audio.AddComponent<AudioSource>("theme", 1.0f, true);
    audio.AddComponent<AudioController>();
    CreateOnlineServices(world);

    BuildLandscape(world);
    world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // An object of its own, not a child of the canvas, so the menu component does not depend on a
    // panel being active.
    GameObject& menuObject = world.CreateObject("MainMenu");
    auto& menu = menuObject.AddComponent<MainMenu>();
    // The panel fields are filled one by one, so the menu is complete only after the last of these
    // lines. The handlers wired meanwhile run on clicks, not during the build.
    menu.MainUI = &BuildMain(world, canvas, menu);
    menu.SettingsUI = &BuildSettings(world, canvas, menu);
    menu.HelpUI = &BuildHelp(world, canvas, menu);
    menu.LeaderboardUI = &BuildLeaderboardPanel(world, canvas, menu);
    menu.CharacterUI = &BuildHeroPanel(world, canvas, menu);
    menu.DailyUI = &BuildDailyRunPanel(world, canvas, menu);
}

}  // namespace fg
