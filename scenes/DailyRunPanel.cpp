/*
 * Builds the daily run screen: a shade over the whole canvas with a card on it that holds two
 * score boards, a status line and the play button. The widgets are made in one pass, and those
 * that change later are handed by pointer to the card's DailyRunMenu. Both boards come from the
 * shared score board builder and are then adapted here: scaled down, their switch replaced by a
 * title, and one of them given wider rank badges.
 */
#include <string>

#include "Scripts/UI/Leaderboard.h"
#include "Scripts/UI/Menu/DailyRunMenu.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "scenes/MainMenuTexts.h"
#include "scenes/MenuPanels.h"
#include "scenes/ScoreBoard.h"
#include "scenes/ScoreBoardConfig.h"
#include "scenes/UiKit.h"

namespace fg {

namespace txt = MainMenuTexts;

namespace {

constexpr Vec2 kCardSize{1400, 960};
// Two score boards side by side across the card, each scaled from the game-over card's size
// (790 x 552) to 632 x 442, with room between them.
constexpr float kBoardScale = 0.8f;
// A little larger than the scaled board. Two columns and the gap take 2 x 640 + 40 = 1320 of the
// card's 1400, leaving 40 at each side.
constexpr Vec2 kColumnSize{640, 460};
// Tops count down from the card's upper edge. The boards end at 200 + 460 = 660 and the status
// line at 680 + 110 = 790, while the play button starts at 960 - 40 - 128 = 792. Making any of
// these taller needs the others moved.
constexpr float kColumnsTop = 200;
constexpr float kColumnGap = 40;
constexpr float kStatusTop = 680;
constexpr Vec2 kStatusSize{1240, 110};
constexpr Vec2 kPlaySize{560, 128};
// Rows around the player's entry may rank in the millions: their badges widen into pills, and
// the portraits move right by as much (the scores start further right still).
constexpr float kWideRank = 150;

// Finds the parts by the names the score board gives them, and leaves a row as it is if one is
// missing. Call it once per board: the widths are set outright, but the portrait's shift is added
// to its position and would build up.
void WidenRankBadges(Leaderboard& board) {
    namespace sb = ScoreBoardConfig;
    for (int i = 0; i < Leaderboard::kRows; ++i) {
        GameObject* row = board.gameObject().FindChild("Row" + std::to_string(i));
        GameObject* badge = row != nullptr ? row->FindChild("Rank") : nullptr;
        GameObject* number = badge != nullptr ? badge->FindChild("Number") : nullptr;
        GameObject* portrait = row != nullptr ? row->FindChild("Portrait") : nullptr;
        // A number is found only through its row and badge, so this check covers those two as
        // well.
        if (number == nullptr || portrait == nullptr) {
            continue;
        }
        badge->GetComponent<RectTransform>()->sizeDelta.x = kWideRank;
        number->GetComponent<RectTransform>()->sizeDelta.x = kWideRank;
        Label& digits = *number->GetComponent<Label>();
        digits.autoSize = true;
        digits.minFontSize = 16;
        digits.maxFontSize = sb::kRankFont;
        portrait->GetComponent<RectTransform>()->anchoredPosition.x += kWideRank - sb::kRankSize;
    }
}

// One of the two boards, titled where its local/global switch would stand: this board has only
// the day's rows.
Leaderboard& DayBoard(World& world, GameObject& boards, const std::string& name, float x,
                      std::string_view title) {
    GameObject& column = ui::Place(world, boards, name, ui::kTopLeft, {x, 0}, kColumnSize);
    GameObject& place =
        ui::Place(world, column, "Board", ui::kTop, {0, 0}, ScoreBoardConfig::kSize);
    // Only this inner object is scaled. The column keeps its full size for the layout, and
    // everything below is given in the game-over card's units.
    place.SetLocalScale({kBoardScale, kBoardScale, 1});
    Leaderboard& board = BuildScoreBoard(world, place, false);
    board.LocalTab->gameObject().SetActive(false);
    board.GlobalTab->gameObject().SetActive(false);
    // The board's scale applies here too: 1.4 x 0.8 makes the title 1.12 times the switch font's
    // plain size.
    kit::Caption(world, board.gameObject(), "Title", ui::kTop, {0, ScoreBoardConfig::kSwitchTop},
                 {ScoreBoardConfig::kRowSize.x, ScoreBoardConfig::kSwitchSize.y}, title,
                 ScoreBoardConfig::kSwitchFont * 1.4f)
        .color = kit::kTextDim;
    return board;
}

}  // namespace

// Returns the shade, still inactive, so activating that one object shows the whole screen. The
// menu component's pointers are filled in step by step down to the play button, so the panel
// should stay inactive until this returns.
GameObject& BuildDailyRunPanel(World& world, GameObject& canvas, MainMenu& menu) {
    Panel& veil = ui::FillWidget<Panel>(world, canvas, "DailyUI");
    veil.color = kit::kShade;
    GameObject& panel = veil.gameObject();
    // Its component asks the server each time it is shown: not before the player opens it.
    panel.SetActive(false);
    Panel& card = kit::Card(world, panel, "Card", ui::kCenter, {0, 0}, kCardSize);
    GameObject& c = card.gameObject();
    auto& daily = c.AddComponent<DailyRunMenu>();
    kit::Caption(world, c, "Title", ui::kTop, {0, 36}, {800, 100}, txt::kDailyRun, 72);
    Button& back = kit::IconButton(world, c, "Back", ui::kTopRight, {-36, 30}, "btn_back", 104);
    back.onClick.Subscribe(menu, [&menu] { menu.OpenMain(); });
    daily.DateText = &kit::RichCaption(world, c, "Date", ui::kTop, {0, 136}, {1100, 50}, "", 34);
    daily.DateText->color = kit::kTextDim;

    GameObject& boards = ui::Place(world, c, "Boards", ui::kTop, {0, kColumnsTop},
                                   {2 * kColumnSize.x + kColumnGap, kColumnSize.y});
    daily.Boards = &boards;
    daily.TopBoard = &DayBoard(world, boards, "Top", 0, txt::kDailyTop);
    daily.AroundBoard =
        &DayBoard(world, boards, "Around", kColumnSize.x + kColumnGap, txt::kDailyAround);
    WidenRankBadges(*daily.AroundBoard);
    // Entry i is the rank label of row i, or null where the row has none, so readers of the array
    // must allow for null.
    for (int i = 0; i < Leaderboard::kRows; ++i) {
        GameObject* number =
            daily.AroundBoard->gameObject().FindChild("Row" + std::to_string(i) + "/Rank/Number");
        daily.AroundRanks[static_cast<std::size_t>(i)] =
            number != nullptr ? number->GetComponent<Label>() : nullptr;
    }

    daily.StatusText =
        &kit::RichCaption(world, c, "Status", ui::kTop, {0, kStatusTop}, kStatusSize, "", 34);
    daily.StatusText->autoSize = true;
    daily.StatusText->minFontSize = 24;
    daily.StatusText->maxFontSize = 34;
    Button& play =
        GrowingButton(world, c, "Play", ui::kBottom, {0, -40}, txt::kDailyPlay, "gold", kPlaySize);
    daily.PlayButton = &play;
    // Depends on GrowingButton naming its label's object "Caption"; a rename there has to be made
    // here too.
    daily.PlayCaption = play.gameObject().FindChild("Caption")->GetComponent<Label>();
    play.onClick.Subscribe(daily, [&daily] { daily.PlayPressed(); });
    return panel;
}

}  // namespace fg
