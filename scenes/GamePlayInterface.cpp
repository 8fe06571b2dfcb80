/*
 * Builds the in-run interface on one canvas and ties it to the run. A single screen manager is
 * created before the panels and handed to their builders, which store widgets in its fields and
 * point buttons at its methods; small components on the plates receive the labels they work with.
 * Control comes in from two sides: button presses call the manager directly, and the run
 * controller reaches it through hooks set at the end. Settings, perks, help and game over start
 * hidden, leaving the heads-up display on show.
 */
#include "scenes/GamePlayInterface.h"

#include <string>
#include <string_view>

#include "Scripts/AudioController.h"
#include "Scripts/GameManager.h"
#include "Scripts/HeroCodes.h"
#include "Scripts/UI/Game/Coins.h"
#include "Scripts/UI/Game/CoinsLegacy.h"
#include "Scripts/UI/Game/FirstRunHint.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/Game/Health.h"
#include "Scripts/UI/Game/PauseKey.h"
#include "Scripts/UI/Game/PlayerHealthBar.h"
#include "Scripts/UI/Game/Score.h"
#include "Scripts/UI/Game/Tips.h"
#include "Scripts/UI/Game/Wave.h"
#include "Scripts/UI/Game/WaveCount.h"
#include "Scripts/UI/Game/WaveMinionCount.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"
#include "scenes/FastForwardButton.h"
#include "scenes/GameOverPanel.h"
#include "scenes/GamePlayTexts.h"
#include "scenes/PerkPanel.h"
#include "scenes/UiKit.h"

namespace fg {

namespace txt = GamePlayTexts;

namespace {

// A panel that dims the game behind it and swallows presses meant for it.
GameObject& Overlay(World& world, GameObject& canvas, const std::string& name) {
    // The shade fills the canvas and is the parent of the panel's contents, so switching this one
    // object on or off shows or hides the whole screen.
    Panel& shade = ui::FillWidget<Panel>(world, canvas, name);
    shade.color = kit::kShade;
    return shade.gameObject();
}

// Besides returning its root, this fills ui.WaveCounter and ui.WaveUI, so the manager has its wave
// widgets as soon as the display exists.
GameObject& BuildHud(World& world, GameObject& canvas, GameUIManager& ui) {
    GameObject& hud = ui::Fill(world, canvas, "MainUI");

    // Fort health, top left.
    Panel& healthPlate = kit::Card(world, hud, "FortHealth", ui::kTopLeft, {28, 24}, {600, 112},
                                   "art/ui/panel_bar.svg");
    GameObject& hp = healthPlate.gameObject();
    kit::Picture(world, hp, "Heart", ui::kLeft, {22, 0}, {80, 80}, "art/ui/icon_heart.svg");
    // A volume slider serves as a read-only bar here. The handle is shrunk to nothing, input is
    // off, the white disabled tint keeps the fill's own colour, and with raycasts off the bar does
    // not catch presses.
    Slider& bar = kit::VolumeSlider(world, hp, "Bar", ui::kTopLeft, {120, 22}, {440, 34});
    bar.handleSize = 0;
    bar.fillColor = kit::kHealth;
    bar.SetInteractable(false);
    bar.disabledTint = Color::White();
    bar.raycastTarget = false;
    Label& amount = kit::Caption(world, hp, "Amount", ui::kTopLeft, {120, 58}, {440, 40}, "", 30);
    auto& health = hp.AddComponent<Health>();
    health.Amount = &amount;
    auto& healthBar = hp.AddComponent<PlayerHealthBar>();
    healthBar.Health = &bar;

    // Wave and enemies left, top centre.
    Panel& wavePlate =
        kit::Card(world, hud, "WavePlate", ui::kTop, {0, 24}, {480, 112}, "art/ui/panel_bar.svg");
    GameObject& wp = wavePlate.gameObject();
    kit::Picture(world, wp, "Flag", ui::kLeft, {24, 0}, {72, 72}, "art/ui/icon_wave_flag.svg");
    // The counter ends short of the paw; "Wave 100" still fits at full size.
    ui.WaveCounter = &kit::Caption(world, wp, "WaveCounter", ui::kLeft, {104, 0}, {176, 80},
                                   "Wave 0", 42, TextAlign::Left);
    // On the 480 wide plate the counter runs from 104 to 280, the paw from 286 to 350 (480 - 130 -
    // 64 and 480 - 130) and the number of enemies from 356 to 452, so widening one of them means
    // moving its neighbours.
    kit::Picture(world, wp, "Paw", ui::kRight, {-130, 0}, {64, 64}, "art/ui/icon_paw.svg");
    Label& left = kit::Caption(world, wp, "EnemiesLeft", ui::kRight, {-28, 0}, {96, 80}, "", 42,
                               TextAlign::Left);
    auto& minions = wp.AddComponent<WaveMinionCount>();
    minions.MinionCount = &left;

    // Score and rerolls, top right, beside the pause button.
    Panel& scorePlate = kit::Card(world, hud, "ScorePlate", ui::kTopRight, {-168, 24}, {520, 112},
                                  "art/ui/panel_bar.svg");
    GameObject& sp = scorePlate.gameObject();
    kit::Picture(world, sp, "Star", ui::kLeft, {22, 0}, {72, 72}, "art/ui/icon_star.svg");
    Label& score =
        kit::Caption(world, sp, "Score", ui::kLeft, {100, 0}, {220, 80}, "0", 42, TextAlign::Left);
    auto& scoreCounter = sp.AddComponent<Score>();
    scoreCounter.ScoreText = &score;
    // The same arithmetic on a 520 wide plate: the score ends at 320, the coin takes 336 to 400
    // and the reroll count 406 to 496.
    kit::Picture(world, sp, "Coin", ui::kRight, {-120, 0}, {64, 64}, "art/ui/icon_coin.svg");
    RichLabel& coins = kit::RichCaption(world, sp, "Coins", ui::kRight, {-24, 0}, {90, 80}, "0", 42,
                                        TextAlign::Left);
    auto& coinCounter = sp.AddComponent<Coins>();
    coinCounter.CoinsText = &coins;

    Button& pause = kit::IconButton(world, hud, "Pause", ui::kTopRight, {-28, 16}, "btn_pause");
    // The handlers that call the manager hold it by reference, so it has to live as long as the
    // buttons can be pressed.
    pause.onClick.Subscribe(ui, [&ui] { ui.OpenSettings(); });
    BuildFastForwardButton(world, hud);

    // The wave banner fades out after each announcement.
    Label& banner =
        kit::Caption(world, hud, "WaveBanner", ui::kTop, {0, 210}, {1000, 170}, "", 120);
    banner.color = kit::kInk;  // reads on the pale mountains and the snow alike
    auto& wave = banner.gameObject().AddComponent<Wave>();
    wave.WaveText = &banner;
    ui.WaveUI = &wave;
    return hud;
}

// Low on the screen, under the enemies' walking band, and transparent to the pointer so that a
// throw at the field still lands.
void BuildFirstRunHint(World& world, GameObject& hud) {
    Panel& hint = kit::FramedPanel(world, hud, "FirstRunHint", ui::kBottom, {0, -28}, {1100, 132});
    hint.raycastTarget = false;
    GameObject& h = hint.gameObject();
    kit::Picture(world, h, "Picture", ui::kLeft, {24, 0}, {168, 105},
                 "art/ui/tips/tip_hold_to_throw.svg");
    RichLabel& text =
        kit::Prose(world, h, "Text", ui::kLeft, {212, 0}, {860, 112}, txt::kFirstRunHint, 32);
    // The text box spans 212 to 1072 of the panel's 1100 and is 112 tall in 132, so a longer hint
    // has to shrink. The size may range from 22 to 34, which overrides the fixed 32 passed above.
    text.autoSize = true;
    text.minFontSize = 22;
    text.maxFontSize = 34;
    h.AddComponent<FirstRunHint>();
}

// The card is laid out in fixed offsets, with the volume rows at 190 and 300 and the counts at 420
// and 480, so a new row means shifting those below it. The sliders are stored in the manager,
// while the two counts are left to components placed on the labels themselves.
GameObject& BuildSettings(World& world, GameObject& canvas, GameUIManager& ui) {
    GameObject& settings = Overlay(world, canvas, "SettingsUI");
    Panel& card = kit::Card(world, settings, "Card", ui::kCenter, {0, 0}, {1040, 800});
    GameObject& c = card.gameObject();
    // Narrow enough to clear the help button in the corner.
    kit::Caption(world, c, "Title", ui::kTop, {0, 40}, {720, 100}, txt::kPausedTitle, 76);
    Button& help = kit::IconButton(world, c, "Help", ui::kTopLeft, {40, 36}, "btn_help", 104);
    help.onClick.Subscribe(ui, [&ui] { ui.ToggleHelp(); });

    kit::Picture(world, c, "MusicIcon", ui::kTopLeft, {90, 190}, {84, 84}, "art/ui/btn_music.svg");
    kit::Caption(world, c, "MusicCaption", ui::kTopLeft, {190, 190}, {220, 84}, txt::kMusic, 40,
                 TextAlign::Left);
    ui.MusicSlider =
        &kit::VolumeSlider(world, c, "MusicSlider", ui::kTopLeft, {420, 214}, {520, 36});
    kit::Picture(world, c, "SoundIcon", ui::kTopLeft, {90, 300}, {84, 84},
                 "art/ui/btn_sound_on.svg");
    kit::Caption(world, c, "SoundCaption", ui::kTopLeft, {190, 300}, {220, 84}, txt::kSounds, 40,
                 TextAlign::Left);
    ui.SFXSlider = &kit::VolumeSlider(world, c, "SFXSlider", ui::kTopLeft, {420, 324}, {520, 36});

    // How the wave stands, for a player who paused to think.
    kit::Caption(world, c, "EnemiesCaption", ui::kTopLeft, {90, 420}, {600, 60},
                 txt::kEnemiesLeftCaption, 34, TextAlign::Left);
    Label& left = kit::Caption(world, c, "EnemiesLeft", ui::kTopLeft, {700, 420}, {240, 60}, "", 34,
                               TextAlign::Right);
    auto& count = left.gameObject().AddComponent<WaveCount>();
    count.WaveCountText = &left;
    kit::Caption(world, c, "RerollsCaption", ui::kTopLeft, {90, 480}, {600, 60},
                 txt::kRerollsCaption, 34, TextAlign::Left);
    Label& rerolls = kit::Caption(world, c, "Rerolls", ui::kTopLeft, {700, 480}, {240, 60}, "", 34,
                                  TextAlign::Right);
    auto& legacy = rerolls.gameObject().AddComponent<CoinsLegacy>();
    legacy.CoinsText = &rerolls;

    // Three buttons 300 wide at -300, 0 and 300 touch edge to edge and span -450 to 450, which
    // leaves 70 on either side of the 1040 wide card.
    Button& resume = kit::TextButton(world, c, "Resume", ui::kBottom, {-300, -48}, txt::kResume,
                                     "primary", {300, 112});
    resume.onClick.Subscribe(ui, [&ui] { ui.Resume(); });
    Button& restart = kit::TextButton(world, c, "Restart", ui::kBottom, {0, -48}, txt::kRestart,
                                      "gold", {300, 112});
    restart.onClick.Subscribe(ui, [&ui] { ui.Replay(std::string(txt::kReplayFromPause)); });
    Button& quit = kit::TextButton(world, c, "Quit", ui::kBottom, {300, -48}, txt::kQuit, "danger",
                                   {300, 112});
    quit.onClick.Subscribe(ui, [&ui] { ui.Quit(); });
    return settings;
}

// The overlay hangs on the canvas and not on the settings card, so it brings its own shade. One
// call, ToggleHelp, serves both the help button in settings and the close button here.
GameObject& BuildHelp(World& world, GameObject& canvas, GameUIManager& ui) {
    GameObject& help = Overlay(world, canvas, "HelpPanel");
    Panel& card = kit::Card(world, help, "Card", ui::kCenter, {0, 0}, {1360, 864});
    GameObject& c = card.gameObject();
    kit::Caption(world, c, "Title", ui::kTop, {0, 40}, {900, 100}, txt::kHowToPlay, 72);
    // Each point has room for two lines; at this size the short ones keep to one.
    float y = 170;
    for (std::string_view line : txt::kHelpLines) {
        // Rows are 96 tall and start 104 apart, a gap of 8. Six of them end at 170 + 5 * 104 + 96
        // = 786 on the 864 tall card; a seventh would end at 890, past its lower edge, so it would
        // need a taller card or a smaller step.
        kit::Prose(world, c, "Line", ui::kTopLeft, {70, y}, {1220, 96}, line, 34);
        y += 104;
    }
    Button& close = kit::IconButton(world, c, "Close", ui::kTopRight, {-36, 36}, "btn_close", 104);
    close.onClick.Subscribe(ui, [&ui] { ui.ToggleHelp(); });
    return help;
}

// Shown at game over; a tap puts it away.
Button& Banner(World& world, GameObject& parent, const std::string& name, const char* picture) {
    // Both banners use this one place and size, so if they are on together they overlap, and
    // putting one away uncovers the other.
    Button& banner = ui::PlaceWidget<Button>(world, parent, name, ui::kTop, {0, 24}, {900, 300});
    banner.picture = picture;
    banner.pressedTint = Color::White();
    // The banner is hidden and not destroyed, so it can be shown again and the pointer the manager
    // keeps to its object stays valid.
    banner.onClick.Subscribe(banner, [&banner] { banner.gameObject().SetActive(false); });
    banner.gameObject().SetActive(false);
    return banner;
}

void BuildBanners(World& world, GameObject& gameOver, GameUIManager& ui) {
    Button& tip = Banner(world, gameOver, "TipBanner", "art/ui/banner_tip.svg");
    GameObject& t = tip.gameObject();
    auto& tips = t.AddComponent<Tips>();
    // Picture and text of a tip land at the same index of two separate lists, so the lists must
    // grow together for a picture to match its words.
    for (const txt::Tip& entry : txt::kTips) {
        tips.TipsImages.emplace_back(entry.picture);
        tips.TipsTexts.emplace_back(entry.text);
    }
    tips.TipImage = &kit::Picture(world, t, "Picture", ui::kTopLeft, {108, 66}, {288, 180}, "");
    tips.TipText = &kit::RichCaption(world, t, "Text", ui::kTopLeft, {420, 60}, {382, 180}, "", 30,
                                     TextAlign::Left);
    tips.TipText->autoSize = true;
    tips.TipText->minFontSize = 20;
    tips.TipText->maxFontSize = 34;
    ui.TipBanner = &t;

    Button& unlock = Banner(world, gameOver, "NewCharacterUnlock", "art/ui/banner_unlock.svg");
    GameObject& u = unlock.gameObject();
    kit::Picture(world, u, "Portrait", ui::kTopLeft, {87, 52}, {186, 186}, "");
    kit::Caption(world, u, "Title", ui::kTopLeft, {300, 70}, {495, 90}, txt::kHeroUnlockedTitle,
                 46);
    kit::Caption(world, u, "Hint", ui::kTopLeft, {300, 160}, {495, 70}, txt::kHeroUnlockedHint, 28);
    ui.NewCharacterUnlock = &u;
    // The portraits are fetched once, at build time, into one field per hero, so a further hero
    // needs a field and a line of its own.
    ui.PortraitIBCat = kit::HeroPortrait(HeroCodes::kCat);
    ui.PortraitIBRabbit = kit::HeroPortrait(HeroCodes::kRabbit);
    ui.PortraitIBFrog = kit::HeroPortrait(HeroCodes::kFrog);
    ui.PortraitIBNinja = kit::HeroPortrait(HeroCodes::kNinja);
    ui.PortraitIBTrop = kit::HeroPortrait(HeroCodes::kTrop);
    ui.PortraitIBSpider = kit::HeroPortrait(HeroCodes::kSpider);
    ui.PortraitIBCyclops = kit::HeroPortrait(HeroCodes::kCyclops);
    ui.PortraitIBMecha = kit::HeroPortrait(HeroCodes::kMecha);
    ui.PortraitIBGhost = kit::HeroPortrait(HeroCodes::kGhost);
}

GameObject& BuildGameOver(World& world, GameObject& canvas, GameManager& run, GameUIManager& ui) {
    GameObject& gameOver = Overlay(world, canvas, "GameOverUI");
    // Hidden while it is built, so its components start when the fort falls, fully wired.
    gameOver.SetActive(false);
    BuildGameOverCard(world, gameOver, run, ui);
    BuildBanners(world, gameOver, ui);
    return gameOver;
}

}  // namespace

// Order matters here: the manager has to exist before the panels whose buttons capture it, the
// display before the hint that hangs on it, and the settings screen before the perk panel, which
// takes it as an argument.
GameUIManager& BuildGamePlayInterface(World& world, GameManager& run) {
    world.CreateObject("EventSystem").AddComponent<UiEventSystem>();
    GameObject& canvas = kit::InterfaceCanvas(world);
    GameObject& uiObject = world.CreateObject("GameUIManager");
    auto& ui = uiObject.AddComponent<GameUIManager>();
    // The audio controller is looked up at each call and not stored; when there is none, the
    // sliders are left unbound.
    ui.bindVolumeSliders = [&world](Slider* music, Slider* sfx) {
        if (auto* audio = AudioController::Find(world)) {
            audio->UpdateSliders(music, sfx);
        }
    };
    uiObject.AddComponent<PauseKey>()._GameUIManager = &ui;

    ui.MainUI = &BuildHud(world, canvas, ui);
    BuildFirstRunHint(world, *ui.MainUI);
    ui.SettingsUI = &BuildSettings(world, canvas, ui);
    ui.PerksUI = &BuildPerkPanel(world, canvas, ui, *ui.SettingsUI);
    // Perks and settings are built active and hidden afterwards, unlike the game-over screen,
    // which is hidden before its children are added.
    ui.PerksUI->SetActive(false);
    ui.SettingsUI->SetActive(false);
    ui.GameOverUI = &BuildGameOver(world, canvas, run, ui);
    ui.GameOverUI->SetActive(false);
    ui.HelpPanel = &BuildHelp(world, canvas, ui);
    ui.HelpPanel->SetActive(false);

    // The run controller calls the interface through these four functions, which hold ui by
    // reference and so are valid for as long as the manager's object lives.
    run.hooks.newWave = [&ui](int wave) { ui.NewWave(wave); };
    run.hooks.openPerks = [&ui] { ui.OpenPerks(); };
    run.hooks.openMain = [&ui] { ui.OpenMain(); };
    run.hooks.openGameOver = [&ui](int score) { ui.OpenGameOver(score); };
    return ui;
}

}  // namespace fg
