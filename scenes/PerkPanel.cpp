/*
 * Builds the perk-choice panel and the list of perks taken so far, and ties both to the components
 * that run them. A new catalogue comes first, since its perk count sets the number of list entries
 * and its rarity lists go to the PerksManager on the panel. The builders then give that manager
 * pointers to the cards, the selector and the buttons they create. Presses travel the other way:
 * the onClick handlers hold references to the two managers and call SelectPerk, Reroll,
 * ConfirmPerk or OnClickPerk.
 */
#include "scenes/PerkPanel.h"

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/Perks/BasePerk.h"
#include "Scripts/Perks/PerksManager.h"
#include "Scripts/UI/Game/Coins.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/Settings/AcquiredPerksManager.h"
#include "scenes/PerkCatalogue.h"
#include "scenes/PerkPanelConfig.h"
#include "scenes/UiKit.h"

namespace fg {

namespace cfg = PerkPanelConfig;

namespace {

// Zero alpha hides the button's own fill, so a picture on the same object or below it stays
// visible.
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kGold = Color::Rgb(0xf2c14e);

// A pressable area that draws nothing of its own; its children show what it is.
Button& Hotspot(GameObject& object) {
    Button& button = object.AddComponent<Button>();
    button.color = kClear;
    return button;
}

// The highlight around the chosen card and a tag under it; both let presses through to the card.
GameObject& BuildSelector(World& world, GameObject& parent) {
    // The margins count inward, so a negative one grows the frame past its parent: with 16 units a
    // side, a 360 x 520 card gets a 392 x 552 highlight.
    float outset = -cfg::kSelectorOutset;
    UiImage& frame =
        ui::FillWidget<UiImage>(world, parent, "Selector", outset, outset, outset, outset);
    frame.picture = cfg::kSelectorPicture;
    GameObject& selector = frame.gameObject();
    // Anchored by its bottom edge below the highlight's, the tag hangs under the card.
    Panel& tag = ui::PlaceWidget<Panel>(world, selector, "ChosenTag", ui::kBottom,
                                        {0, cfg::kChosenTagSize.y}, cfg::kChosenTagSize);
    tag.color = kGold;
    // Half the height as radius rounds the ends fully: 24 units on the 200 x 48 tag.
    tag.cornerRadius = cfg::kChosenTagSize.y / 2;
    tag.raycastTarget = false;
    Label& chosen = ui::FillWidget<Label>(world, tag.gameObject(), "Text");
    chosen.text = cfg::kChosen;
    chosen.fontSize = cfg::kChosenFont;
    chosen.color = kit::kInk;
    // Nothing is chosen at build time, so the highlight starts hidden, in step with the disabled
    // confirm button.
    selector.SetActive(false);
    return selector;
}

// Builds one card with blank texts and icon and stores its widgets in the PerkCard, which can then
// show different perks without rebuilding. The index runs from 0 and must stay below the five
// entries of kCardX: index 3 gives "PerkCard4" at x -768.
PerkCard& BuildCard(World& world, GameObject& panel, PerksManager& perks, int index) {
    GameObject& object =
        ui::Place(world, panel, "PerkCard" + std::to_string(index + 1), ui::kCenter,
                  {cfg::kCardX[static_cast<std::size_t>(index)], cfg::kCardY}, cfg::kCardSize);
    Button& hotspot = Hotspot(object);
    PerkCard& card = object.AddComponent<PerkCard>();
    // kFrames follows the order of Types::PerkRarity, so these four indexes must change together
    // with that enum.
    card.CommonCard = cfg::kFrames[0];
    card.RareCard = cfg::kFrames[1];
    card.EpicCard = cfg::kFrames[2];
    card.LegendaryCard = cfg::kFrames[3];
    for (std::size_t r = 0; r < cfg::kRarityNames.size(); ++r) {
        card.RarityNames[r] = cfg::kRarityNames[r];
    }
    // Created before the texts and the icon so that the frame lies beneath them.
    card.Card = &ui::FillWidget<UiImage>(world, object, "Frame");
    card.Card->picture = card.CommonCard;
    // With y down, the offset is -(44 + 6) = -50: the 44-unit caption spans -50 to -6 and leaves a
    // 6-unit gap above the card's top edge.
    card.RarityName = &kit::Caption(world, object, "Rarity", ui::kTop,
                                    {0, -(cfg::kRaritySize.y + cfg::kRarityGap)}, cfg::kRaritySize,
                                    "", cfg::kRarityFont);
    card.Icon = &kit::Picture(world, object, "Icon", ui::kTop, {0, cfg::kIconTop},
                              {cfg::kIconSize, cfg::kIconSize}, "");
    card.Name = &kit::RichCaption(world, object, "Name", ui::kTop, {0, cfg::kNameTop},
                                  cfg::kNameSize, "", cfg::kNameMaxFont);
    // Names differ in length, so the font may vary between 22 and 36 to suit the 264 x 40 ribbon
    // area.
    card.Name->autoSize = true;
    card.Name->minFontSize = cfg::kNameMinFont;
    card.Name->maxFontSize = cfg::kNameMaxFont;
    card.Description =
        &kit::RichCaption(world, object, "Description", ui::kTop, {0, cfg::kDescriptionTop},
                          cfg::kDescriptionSize, "", cfg::kDescriptionMaxFont);
    card.Description->autoSize = true;
    card.Description->minFontSize = cfg::kDescriptionMinFont;
    card.Description->maxFontSize = cfg::kDescriptionMaxFont;
    card.Description->weight = FontWeight::Regular;
    // Capturing the card by reference works after this function returns because it is a component
    // on the object, not a local.
    hotspot.onClick.Subscribe(perks, [&perks, &card] { perks.SelectPerk(card); });
    // Only the first three are dealt until the run takes the five-card perk.
    object.SetActive(index < 3);
    return card;
}

Button& BuildRerollButton(World& world, GameObject& panel, PerksManager& perks) {
    Button& reroll =
        kit::TextButton(world, panel, "Reroll", ui::kBottom, {-cfg::kButtonX, cfg::kButtonBottom},
                        cfg::kReroll, "gold", cfg::kButtonSize);
    GameObject& r = reroll.gameObject();
    // The caption makes room for the coin and the rerolls held.
    UiRectOf(*r.FindChild("Caption")).Stretch(24, 10, cfg::kRerollCountWidth, 20);
    // Measured from the right edge, the count spans 20 to 96 and the coin 100 to 160, so the coin
    // ends exactly where the caption's margin begins.
    kit::Picture(world, r, "Coin", ui::kRight, {-cfg::kRerollCountSize.x - 24, 0},
                 {cfg::kCoinSize, cfg::kCoinSize}, "art/ui/icon_coin.svg");
    RichLabel& count = kit::RichCaption(world, r, "Rerolls", ui::kRight, {-20, 0},
                                        cfg::kRerollCountSize, "0", cfg::kRerollCountFont);
    count.color = kit::kGoldInk;
    Coins& held = r.AddComponent<Coins>();
    held.CoinsText = &count;
    reroll.onClick.Subscribe(perks, [&perks] { perks.Reroll(); });
    return reroll;
}

// One entry per display slot, in a grid; the manager itself sits on an object that is active
// from the start, so that hiding the entries happens before any perk is added.
AcquiredPerksManager& BuildAcquiredPerks(World& world, GameObject& canvas,
                                         GameObject& settingsPanel, int slots) {
    AcquiredPerksManager& acquired =
        world.CreateObject("AcquiredPerksManager", &canvas).AddComponent<AcquiredPerksManager>();
    Panel& list = kit::FramedPanel(world, settingsPanel, "AcquiredPerks", ui::kLeft,
                                   {cfg::kAcquiredMargin, 0}, cfg::kAcquiredSize);
    GameObject& l = list.gameObject();
    kit::Caption(world, l, "Title", ui::kTop, {0, cfg::kAcquiredTitleTop},
                 {cfg::kAcquiredSize.x, 56}, cfg::kAcquiredTitle, cfg::kAcquiredTitleFont);
    for (int i = 0; i < slots; ++i) {
        // Fills rows from the left, five to a row: i = 7 is column 2, row 1, at x 17 + 156 = 173
        // and y 104 + 78 = 182. The last column ends at 17 + 312 + 70 = 399, inside the 420-unit
        // list.
        Vec2 at{
            cfg::kEntryOrigin.x + cfg::kEntryPitch * static_cast<float>(i % cfg::kAcquiredColumns),
            cfg::kEntryOrigin.y + cfg::kEntryPitch * static_cast<float>(i / cfg::kAcquiredColumns)};
        GameObject& entry = ui::Place(world, l, "Perk" + std::to_string(i + 1), ui::kTopLeft, at,
                                      {cfg::kEntrySize, cfg::kEntrySize});
        UiImage& icon = entry.AddComponent<UiImage>();
        icon.preserveAspect = true;
        entry.AddComponent<BasePerk>();
        Button& press = Hotspot(entry);
        // The index is captured by value, since the loop variable moves on. It equals the entry's
        // position in PerkObjects, so the object named "Perk8" reports 7.
        press.onClick.Subscribe(acquired, [&acquired, i] { acquired.OnClickPerk(i); });
        Label& quantity =
            kit::Caption(world, entry, "TextQuantity", ui::kBottomRight, {0, 0}, cfg::kQuantitySize,
                         "0", cfg::kQuantityFont, TextAlign::Right);
        quantity.color = kGold;
        // Push order must match the loop order, or a click would report a different entry from the
        // one pressed.
        acquired.PerkObjects.push_back(&entry);
    }
    Panel& box = kit::FramedPanel(world, settingsPanel, "PerkDescriptionBox", ui::kRight,
                                  {-cfg::kAcquiredMargin, 0}, cfg::kDescriptionBoxSize);
    float inset = cfg::kDescriptionBoxInset;
    RichLabel& description = ui::FillWidget<RichLabel>(world, box.gameObject(), "PerkDescription",
                                                       inset, inset, inset, inset);
    description.color = kit::kText;
    description.autoSize = true;
    description.minFontSize = cfg::kDescriptionMinFont;
    // The box is larger than a card's text area, so its text may grow to 24 + 6 = 30 units.
    description.maxFontSize = cfg::kDescriptionMaxFont + 6;
    acquired.PerkDescription = &description;
    return acquired;
}

}  // namespace

// The catalogue struct is a local: its vectors are assigned to the manager below, while the perks
// they point to live in the world and outlast this call.
GameObject& BuildPerkPanel(World& world, GameObject& canvas, GameUIManager& ui,
                           GameObject& settingsPanel) {
    PerkCatalogue catalogue = BuildPerkCatalogue(world);
    AcquiredPerksManager& acquired =
        BuildAcquiredPerks(world, canvas, settingsPanel, static_cast<int>(catalogue.perks.size()));
    // Lets the screen manager clear the list without knowing the component behind it.
    ui.resetAcquiredPerks = [&acquired] { acquired.Reset(); };

    Panel& shade = ui::FillWidget<Panel>(world, canvas, "PerksUI");
    shade.color = kit::kShade;
    GameObject& panel = shade.gameObject();
    // Switched off before the manager is added, so that its start-up steps wait for the panel to
    // be shown, when the cards, selector and buttons are in place.
    panel.SetActive(false);
    PerksManager& perks = panel.AddComponent<PerksManager>();
    perks._AcquiredPerksManager = &acquired;
    perks.CommonPerks = catalogue.common;
    perks.RarePerks = catalogue.rare;
    perks.EpicPerks = catalogue.epic;
    perks.LegendaryPerks = catalogue.legendary;

    kit::Caption(world, panel, "Title", ui::kTop, {0, cfg::kTitleTop}, cfg::kTitleSize, cfg::kTitle,
                 cfg::kTitleFont);
    // The manager's array sets how many cards are built, so it must not grow past the five
    // positions in kCardX.
    for (int i = 0; i < static_cast<int>(perks.PerkCards.size()); ++i) {
        perks.PerkCards[static_cast<std::size_t>(i)] = &BuildCard(world, panel, perks, i);
    }
    // Built after the cards so that the highlight is drawn over them.
    perks.Selector = &BuildSelector(world, panel);
    perks.RerollButton = &BuildRerollButton(world, panel, perks);
    // Mirrors the reroll button about the centre: at x -260 and 260, two 420-unit buttons leave a
    // 100-unit gap between them.
    Button& confirm =
        kit::TextButton(world, panel, "Confirm", ui::kBottom, {cfg::kButtonX, cfg::kButtonBottom},
                        cfg::kConfirm, "primary", cfg::kButtonSize);
    confirm.onClick.Subscribe(perks, [&perks] { perks.ConfirmPerk(); });
    // There is no choice to confirm yet; the manager receives the button so that it can change
    // this later.
    confirm.SetInteractable(false);
    perks.ConfirmButton = &confirm;
    return panel;
}

}  // namespace fg
