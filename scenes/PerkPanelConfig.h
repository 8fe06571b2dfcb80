#pragma once

#include <array>

#include "platform/core/Math.h"

// Layout of the perk panel and the acquired-perks list, in reference units of the 1920 x 1080
// canvas (y down), and their texts.
namespace fg::PerkPanelConfig {

inline constexpr const char* kTitle = "Choose a perk";
inline constexpr const char* kReroll = "Reroll";
inline constexpr const char* kConfirm = "Confirm";
inline constexpr const char* kChosen = "CHOSEN";
inline constexpr const char* kAcquiredTitle = "Your perks";
// Indexed by Types::PerkRarity; the word names the rarity for players who cannot tell the
// frames' colours apart.
inline constexpr std::array<const char*, 4> kRarityNames{"COMMON", "RARE", "EPIC", "LEGENDARY"};
inline constexpr std::array<const char*, 4> kFrames{
    "art/perks/card_common.svg", "art/perks/card_rare.svg", "art/perks/card_epic.svg",
    "art/perks/card_legendary.svg"};
inline constexpr const char* kSelectorPicture = "art/perks/card_selector.svg";

// Cards at the frames' own size: about 3.5 x 5 cm on a phone, well above a thumb's tap. Cards 1
// to 3 stand in the middle; 4 and 5 join at the sides once five are dealt.
inline constexpr Vec2 kCardSize{360, 520};
inline constexpr std::array<float, 5> kCardX{-384, 0, 384, -768, 768};
inline constexpr float kCardY = 0;
// Where the frame pictures put their icon window, name ribbon and text box (card units). The
// texts keep clear of the borders they are drawn in: the name of the ribbon's (y 288..336, its
// notched ends at x 30 and 330), the description of the text box's (x 44..316, y 348..484, a
// 3-unit border) by 6 units beside and 3 above and below. The box is tall enough for four lines
// at the largest font, so the longest description ("Hero Training" and its rarer levels) is not
// squeezed into small print; the icon window gave up 24 units for it.
inline constexpr float kIconTop = 44;
inline constexpr float kIconSize = 232;
inline constexpr float kNameTop = 292;
inline constexpr Vec2 kNameSize{264, 40};
inline constexpr float kNameMinFont = 22;
inline constexpr float kNameMaxFont = 36;
inline constexpr float kDescriptionTop = 354;
inline constexpr Vec2 kDescriptionSize{260, 126};
inline constexpr float kDescriptionMinFont = 14;
inline constexpr float kDescriptionMaxFont = 24;
// The rarity's name sits just above its card.
inline constexpr Vec2 kRaritySize{340, 44};
inline constexpr float kRarityGap = 6;
inline constexpr float kRarityFont = 32;

// The highlight overhangs the card all round; the tag hangs below it.
inline constexpr float kSelectorOutset = 16;
inline constexpr Vec2 kChosenTagSize{200, 48};
inline constexpr float kChosenFont = 30;

inline constexpr float kTitleTop = 36;
inline constexpr Vec2 kTitleSize{1200, 100};
inline constexpr float kTitleFont = 72;

inline constexpr Vec2 kButtonSize{420, 124};
inline constexpr float kButtonX = 260;
inline constexpr float kButtonBottom = -28;
// Room on the reroll button's right for the coin and the rerolls held: the caption ends where
// the coin begins.
inline constexpr float kRerollCountWidth = 160;
inline constexpr float kCoinSize = 60;
inline constexpr Vec2 kRerollCountSize{76, 80};
inline constexpr float kRerollCountFont = 44;

// The acquired-perks list at the left of the settings card, the description at its right.
inline constexpr Vec2 kAcquiredSize{420, 800};
inline constexpr float kAcquiredMargin = 16;
inline constexpr float kAcquiredTitleFont = 40;
// Below the panel picture's top rim.
inline constexpr float kAcquiredTitleTop = 36;
inline constexpr int kAcquiredColumns = 5;
inline constexpr float kEntrySize = 70;
inline constexpr float kEntryPitch = 78;
inline constexpr Vec2 kEntryOrigin{17, 104};
inline constexpr Vec2 kQuantitySize{44, 30};
inline constexpr float kQuantityFont = 24;
inline constexpr Vec2 kDescriptionBoxSize{420, 420};
inline constexpr float kDescriptionBoxInset = 24;

}  // namespace fg::PerkPanelConfig
