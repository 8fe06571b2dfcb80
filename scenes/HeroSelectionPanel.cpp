/*
 * Builds the hero selection screen under the menu canvas: an animated preview on the left, a grid
 * of hero buttons on the right and the quest or confirm area below the grid. The work is wiring.
 * One CharacterUIManager is put on the card first, then each builder creates widgets, stores their
 * addresses in its fields and subscribes clicks that call back into it. A table pairs each hero's
 * code with the field and the select method that belong to it, so one loop makes all the buttons.
 * Nothing here decides which hero is unlocked or selected; the builders only set the starting
 * look.
 */
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "Scripts/HeroCodes.h"
#include "Scripts/UI/Menu/CharacterSelection/CharacterButton.h"
#include "Scripts/UI/Menu/CharacterSelection/CharacterUIManager.h"
#include "Scripts/UI/Menu/CharacterSelection/Quest.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "platform/anim/SkeletonGraphic.h"
#include "scenes/MainMenuTexts.h"
#include "scenes/MenuPanels.h"
#include "scenes/UiKit.h"

namespace fg {

namespace txt = MainMenuTexts;

namespace {

// Locked heroes show a dark portrait under a lock, so they read as locked at a glance.
constexpr Color kLockedPortrait = Color::Rgb(0x3a4c66);
// Buttons are 150 wide on a 190 pitch, so the selected one at 1.25 times still clears its
// neighbours; only its glow, 24 units round it, reaches under their rims.
constexpr float kHeroButton = 150;
constexpr float kHeroPitch = 190;
// Passed as a negative inset on all four sides, which makes the glow 150 + 2 * 24 = 198 units
// square at normal size.
constexpr float kGlow = 24;
// Ten heroes at five per row fill two rows. The grid's height is fixed at two pitches, so an
// eleventh hero needs a taller grid as well as a new table row.
constexpr int kHeroesPerRow = 5;
// The raised button's glow reaches 29 units past its cell, clear of the title and the quest.
constexpr float kGridTop = 170;
// The preview hero is 1.4 units tall; at 240 px per unit it fills its stage.
constexpr float kPreviewPixelsPerUnit = 240;

// Ties a hero to the screen through member pointers, which are applied to the one
// CharacterUIManager with .* when the buttons are built.
struct HeroEntry {
    // Also serves as the button's object name and as the folder of the hero's portrait, so it has
    // to match the art directory.
    std::string_view code;
    GameObject* CharacterUIManager::*button;
    void (CharacterUIManager::*select)();
};

// The order here is the order on screen, row by row from the left, because both the positions and
// the neighbour lists are worked out from the index.
constexpr std::array<HeroEntry, 10> kHeroes{{
    {HeroCodes::kBase, &CharacterUIManager::IcebudBase, &CharacterUIManager::SelectIcebudBase},
    {HeroCodes::kCat, &CharacterUIManager::IcebudCat, &CharacterUIManager::SelectIcebudCat},
    {HeroCodes::kRabbit, &CharacterUIManager::IcebudRabbit,
     &CharacterUIManager::SelectIcebudRabbit},
    {HeroCodes::kFrog, &CharacterUIManager::IcebudFrog, &CharacterUIManager::SelectIcebudFrog},
    {HeroCodes::kNinja, &CharacterUIManager::IcebudNinja, &CharacterUIManager::SelectIcebudNinja},
    {HeroCodes::kTrop, &CharacterUIManager::IcebudTropical,
     &CharacterUIManager::SelectIcebudTropical},
    {HeroCodes::kSpider, &CharacterUIManager::IcebudSpider,
     &CharacterUIManager::SelectIcebudSpider},
    {HeroCodes::kCyclops, &CharacterUIManager::IcebudCyclops,
     &CharacterUIManager::SelectIcebudCyclops},
    {HeroCodes::kMecha, &CharacterUIManager::IcebudMecha, &CharacterUIManager::SelectIcebudMecha},
    {HeroCodes::kGhost, &CharacterUIManager::IcebudGhost, &CharacterUIManager::SelectIcebudGhost},
}};

// The selected button is raised over the buttons round it, so it lies over them by design.
std::vector<std::string> GridNeighbours(std::size_t i) {
    // Holds object names, which equal the hero codes because BuildHeroButtons names each button by
    // its code.
    std::vector<std::string> around;
    int column = static_cast<int>(i) % kHeroesPerRow;
    int row = static_cast<int>(i) / kHeroesPerRow;
    for (std::size_t j = 0; j < kHeroes.size(); ++j) {
        int dx = static_cast<int>(j) % kHeroesPerRow - column;
        int dy = static_cast<int>(j) / kHeroesPerRow - row;
        // Comparing columns and rows rather than indexes keeps row ends apart: 4 and 5 are
        // consecutive, but their columns differ by 4. For index 6, at column 1 of row 1, the
        // result is 0, 1, 2, 5 and 7.
        if (j != i && std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            around.emplace_back(kHeroes[j].code);
        }
    }
    return around;
}

void BuildHeroButtons(World& world, GameObject& parent, CharacterUIManager& screen) {
    GameObject& grid = ui::Place(world, parent, "Heroes", ui::kTopRight, {-40, kGridTop},
                                 {kHeroPitch * kHeroesPerRow, kHeroPitch * 2});
    for (std::size_t i = 0; i < kHeroes.size(); ++i) {
        const HeroEntry& hero = kHeroes[i];
        // Cell centres, hence the half. Index 7 is column 2 of row 1, so it lands at 190 * 2.5 =
        // 475 across and 190 * 1.5 = 285 down. The row division must stay in integers, before the
        // cast.
        float x = kHeroPitch * (static_cast<float>(i % kHeroesPerRow) + 0.5f);
        float y = kHeroPitch * (static_cast<float>(i / kHeroesPerRow) + 0.5f);
        Button& button = ui::PlaceWidget<Button>(world, grid, std::string(hero.code), ui::kTopLeft,
                                                 {0, 0}, {kHeroButton, kHeroButton});
        RectTransform& rect = button.rectTransform();
        // With a central pivot the position below means the button's middle, and scaling the
        // selected button grows it evenly on all sides.
        rect.pivot = {0.5f, 0.5f};
        rect.anchoredPosition = {x, y};
        // The button itself draws nothing visible; its look comes from the child images, which can
        // be switched or swapped separately.
        button.color = Color::Clear();
        rect.overlapsOnPurpose = GridNeighbours(i);
        GameObject& b = button.gameObject();
        UiImage& glow = ui::FillWidget<UiImage>(world, b, "Glow", -kGlow, -kGlow, -kGlow, -kGlow);
        glow.picture = "art/ui/hero_glow.svg";
        // No hero is marked as selected while building.
        glow.gameObject().SetActive(false);
        ui::FillWidget<UiImage>(world, b, "Button").picture = "art/ui/hero_slot_blue.svg";
        auto& lock = b.AddComponent<CharacterButton>();
        lock.CharacterCode = hero.code;
        lock.Portrait = &kit::Picture(world, b, "Portrait", ui::kCenter, {0, -4}, {118, 118},
                                      "art/hero/" + std::string(hero.code) + "/head.svg");
        // The base hero gets no padlock and keeps its portrait colours, and its Lock field is not
        // set here. The other nine start out looking locked.
        if (std::string_view(hero.code) != HeroCodes::kBase) {
            lock.Portrait->color = kLockedPortrait;
            UiImage& padlock = kit::Picture(world, b, "Lock", ui::kBottomRight, {6, 6}, {72, 72},
                                            "art/ui/lock.svg");
            // The padlock hangs on the portrait's corner.
            padlock.rectTransform().overlapsOnPurpose = {"Portrait"};
            lock.Lock = &padlock.gameObject();
        }
        // Fills the field named by the table row, for example IcebudCat for the cat's row.
        screen.*hero.button = &b;
        // Copied so that the click handler owns its member pointer; it runs long after this loop
        // pass has ended.
        auto select = hero.select;
        button.onClick.Subscribe(screen, [&screen, select] { (screen.*select)(); });
    }
}

// The animated hero on its floe, with its level look, the lives either side and the two
// level buttons under the star.
void BuildPreview(World& world, GameObject& parent, CharacterUIManager& screen) {
    GameObject& stage = ui::Place(world, parent, "Stage", ui::kTopLeft, {40, 150}, {330, 700});
    kit::Picture(world, stage, "Floe", ui::kTop, {0, 370}, {300, 90}, "art/ui/hero_pedestal.svg");
    // The preview spans 30 to 399 from the stage's top and the floe starts at 370, so their boxes
    // overlap by 29 units and the hero stands on the floe instead of above it.
    GameObject& preview = ui::Place(world, stage, "Preview", ui::kTop, {0, 30}, {300, 369});
    auto& hero =
        preview.AddComponent<SkeletonGraphic>(*world.services().skeletons, "skeletons/hero.json");
    hero.pixelsPerUnit = kPreviewPixelsPerUnit;
    screen.HeroAnimation = &hero;
    screen.LeftLives = &kit::Picture(world, stage, "LeftLives", ui::kTopLeft, {0, 200}, {56, 104},
                                     "art/ui/hero_lives.svg");
    screen.RightLives = &kit::Picture(world, stage, "RightLives", ui::kTopRight, {0, 200},
                                      {56, 104}, "art/ui/hero_lives.svg");
    // The same picture both life images start with, so keep the three in step.
    screen.IcebudLives = "art/ui/hero_lives.svg";

    kit::Caption(world, stage, "LookCaption", ui::kTop, {0, 600}, {110, 50}, txt::kLookCaption, 34)
        .color = kit::kTextDim;
    screen.CharacterLevelStar = &kit::Picture(world, stage, "LevelStar", ui::kTop, {0, 490},
                                              {220, 80}, "art/ui/level_star1.svg");
    // Listed from the first level up; the star image above starts with the first entry.
    screen.CharacterLevelStars = {"art/ui/level_star1.svg", "art/ui/level_star2.svg",
                                  "art/ui/level_star3.svg"};
    // The two arrows are 100 units wide at the edges of the 330-unit stage, which leaves 130
    // between them for the 110-unit caption. All three share a centre line at 625.
    Button& down =
        kit::IconButton(world, stage, "LevelDown", ui::kTopLeft, {0, 575}, "btn_arrow_left", 100);
    down.onClick.Subscribe(screen, [&screen] { screen.ClickLevelDown(); });
    Button& up =
        kit::IconButton(world, stage, "LevelUp", ui::kTopRight, {0, 575}, "btn_arrow_right", 100);
    up.onClick.Subscribe(screen, [&screen] { screen.ClickLevelUp(); });
}

// Below the heroes: the quest and the locked banner for a locked hero, the confirm button for
// an unlocked one.
void BuildChoice(World& world, GameObject& parent, CharacterUIManager& screen, MainMenu& menu) {
    // Equal to the grid's width, 950, and used with the same right margin of 40, so the quest, the
    // banner and the grid line up.
    constexpr float kWidth = kHeroPitch * kHeroesPerRow;
    Panel& quest =
        kit::FramedPanel(world, parent, "Quest", ui::kTopRight, {-40, 580}, {kWidth, 150});
    kit::Caption(world, quest.gameObject(), "Caption", ui::kTopLeft, {40, 18}, {400, 44},
                 txt::kQuestCaption, 32, TextAlign::Left)
        .color = kit::kTextDim;
    RichLabel& questText = kit::RichCaption(world, quest.gameObject(), "Text", ui::kTopLeft,
                                            {40, 62}, {kWidth - 80, 70}, "", 40, TextAlign::Left);
    // A long quest shrinks from 40 down to 26 to fit the box. The text starts empty and is reached
    // through the Quest component below.
    questText.autoSize = true;
    questText.minFontSize = 26;
    questText.maxFontSize = 40;
    auto& questBox = quest.gameObject().AddComponent<Quest>();
    questBox.text = &questText;
    screen._Quest = &questBox;

    GameObject& banner =
        ui::Place(world, parent, "UnlockBanner", ui::kTopRight, {-40, 750}, {kWidth, 110});
    kit::Picture(world, banner, "Lock", ui::kLeft, {20, 0}, {92, 92}, "art/ui/lock.svg");
    kit::Caption(world, banner, "Title", ui::kLeft, {130, -22}, {kWidth - 150, 56},
                 txt::kLockedTitle, 46, TextAlign::Left)
        .color = Color::Rgb(0xf2c14e);
    kit::Caption(world, banner, "Hint", ui::kLeft, {130, 28}, {kWidth - 150, 44}, txt::kLockedHint,
                 30, TextAlign::Left);
    screen.UnlockBanner = &banner;

    // The second term centres the 560-unit button under the grid: (950 - 560) / 2 = 195, so its
    // right edge lies 235 in from the card. It covers 620 to 780 downwards, which overlaps both
    // the quest and the banner, so it must not be shown together with them.
    Button& confirm =
        GrowingButton(world, parent, "Confirm", ui::kTopRight, {-40 - (kWidth - 560) / 2, 620},
                      txt::kConfirm, "gold", {560, 160});
    confirm.onClick.Subscribe(screen, [&screen] { screen.ConfirmSelection(); });
    screen.ButtonCharacterSelect = &confirm;
    screen.UIManager = &menu;
}

}  // namespace

// Returns the veil and not the card, so switching the result off hides the shade along with
// everything on it.
GameObject& BuildHeroPanel(World& world, GameObject& canvas, MainMenu& menu) {
    Panel& veil = ui::FillWidget<Panel>(world, canvas, "CharacterUI");
    veil.color = kit::kShade;
    GameObject& panel = veil.gameObject();
    // The stage takes 40 to 370 across and the grid 410 to 1360, which uses the 1400 units with
    // margins of 40. Widening either one means changing this size too.
    Panel& card = kit::Card(world, panel, "Card", ui::kCenter, {0, 0}, {1400, 960});
    GameObject& c = card.gameObject();
    kit::Caption(world, c, "Title", ui::kTop, {0, 36}, {900, 100}, txt::kHeroesTitle, 68);
    Button& back = kit::IconButton(world, c, "Back", ui::kTopRight, {-36, 30}, "btn_back", 104);
    back.onClick.Subscribe(menu, [&menu] { menu.OpenMain(); });

    // Has to exist before the three builders run, since they write to its fields and capture it in
    // their click handlers.
    auto& screen = c.AddComponent<CharacterUIManager>();
    screen.BackgroundBlue = "art/ui/hero_slot_blue.svg";
    screen.BackgroundYellow = "art/ui/hero_slot_yellow.svg";
    BuildPreview(world, c, screen);
    BuildHeroButtons(world, c, screen);
    BuildChoice(world, c, screen, menu);
    return panel;
}

}  // namespace fg
