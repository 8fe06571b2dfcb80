/*
 * Lays out a score board of two tabs, a column of ranked rows and a line for the player's own
 * entry, and hands the widgets to a Leaderboard component. The object stays inactive while its
 * tabs, rows and portrait paths are filled in, and is switched on as the last step. From then on
 * the component works through the stored pointers, and tab presses reach it as SelectLocal or
 * SelectGlobal.
 */
#include "scenes/ScoreBoard.h"

#include <string>

#include "Scripts/HeroCodes.h"
#include "Scripts/UI/Leaderboard.h"
#include "scenes/ScoreBoardConfig.h"
#include "scenes/UiKit.h"

namespace fg {

namespace cfg = ScoreBoardConfig;

namespace {

// Makes one tab, with x measured from the board's middle. It sets no picture; the caller does,
// since that depends on which list is showing.
Button& SwitchHalf(World& world, GameObject& board, const std::string& name, float x,
                   std::string_view caption) {
    Button& half = ui::PlaceWidget<Button>(world, board, name, ui::kTop, {x, cfg::kSwitchTop},
                                           cfg::kSwitchSize);
    kit::Caption(world, half.gameObject(), "Caption", ui::kTopLeft, {0, 0}, cfg::kSwitchSize,
                 caption, cfg::kSwitchFont);
    return half;
}

// Builds row i, counted from 0, and stores its background, portrait and score under that same
// index, so i must stay below Leaderboard::kRows.
void BuildRow(World& world, GameObject& boardObject, Leaderboard& board, int i) {
    // Rows are 68 high at a pitch of 76, which leaves 8 units between them: row 4 starts at 102 +
    // 304 = 406 and ends at 474, above the player's entry at 484.
    float y = cfg::kRowsTop + static_cast<float>(i) * cfg::kRowPitch;
    UiImage& row = kit::Picture(world, boardObject, "Row" + std::to_string(i), ui::kTop, {0, y},
                                cfg::kRowSize, cfg::kRowPicture);
    // kit::Picture keeps proportions by default; a row background has to fill its whole 730 x 68
    // area instead.
    row.preserveAspect = false;
    GameObject& r = row.gameObject();
    // A dark badge, so the rank reads on the normal and the highlighted row alike.
    Panel& badge = ui::PlaceWidget<Panel>(world, r, "Rank", ui::kLeft, {10, 0},
                                          {cfg::kRankSize, cfg::kRankSize});
    badge.color = kit::kTrack;
    // Half the side as radius turns the 52-unit square into a circle.
    badge.cornerRadius = cfg::kRankSize / 2;
    badge.raycastTarget = false;
    kit::Caption(world, badge.gameObject(), "Number", ui::kTopLeft, {0, 0},
                 {cfg::kRankSize, cfg::kRankSize}, std::to_string(i + 1), cfg::kRankFont)
        .color = kit::kTextDim;
    board.HiScoreBackgrounds[i] = &row;
    board.HiScorePortraits[i] =
        &kit::Picture(world, r, "Portrait", ui::kLeft, {cfg::kPortraitLeft, 0},
                      {cfg::kPortraitSize, cfg::kPortraitSize}, "");
    board.HiScoresText[i] = &kit::RichCaption(
        world, r, "Score", ui::kRight, {cfg::kRowScoreRight, 0},
        {cfg::kRowScoreWidth, cfg::kRowSize.y}, "", cfg::kRowFont, TextAlign::Right);
}

}  // namespace

Leaderboard& BuildScoreBoard(World& world, GameObject& place, bool followsMainBoard) {
    GameObject& boardObject = ui::Fill(world, place, "Leaderboard");
    boardObject.SetActive(false);
    auto& board = boardObject.AddComponent<Leaderboard>();
    board.followsMainBoard = followsMainBoard;
    // Offsets of -120 and 120 make the two 240-unit tabs meet at the board's middle with no gap.
    float half = cfg::kSwitchSize.x / 2;
    board.LocalTab = &SwitchHalf(world, boardObject, "LocalTab", -half, cfg::kLocal);
    board.GlobalTab = &SwitchHalf(world, boardObject, "GlobalTab", half, cfg::kGlobal);
    board.LocalTab->onClick.Subscribe(board, [&board] { board.SelectLocal(); });
    board.GlobalTab->onClick.Subscribe(board, [&board] { board.SelectGlobal(); });
    board.LocalActive = cfg::kLocalActive;
    board.LocalInactive = cfg::kLocalInactive;
    board.GlobalActive = cfg::kGlobalActive;
    board.GlobalInactive = cfg::kGlobalInactive;
    // The starting pictures must agree with the list shown first: local active, global inactive.
    board.LocalTab->picture = cfg::kLocalActive;
    board.GlobalTab->picture = cfg::kGlobalInactive;

    board.NormalBackground = cfg::kRowPicture;
    board.NewScoreBackground = cfg::kNewRowPicture;
    // The player's entry is placed for five rows, so a larger kRows would run into it.
    for (int i = 0; i < Leaderboard::kRows; ++i) {
        BuildRow(world, boardObject, board, i);
    }
    board.PlayerEntryText =
        &kit::RichCaption(world, boardObject, "PlayerEntry", ui::kTop, {0, cfg::kPlayerEntryTop},
                          cfg::kPlayerEntrySize, "", cfg::kPlayerEntryFont);
    board.PlayerEntryText->color = kit::kTextDim;

    namespace hero = HeroCodes;
    // These are only picture paths built from the hero codes, such as "art/hero/" + code +
    // "/head.svg".
    board.IcebudBasePortrait = kit::HeroPortrait(hero::kBase);
    board.IcebudCatPortrait = kit::HeroPortrait(hero::kCat);
    board.IcebudRabbitPortrait = kit::HeroPortrait(hero::kRabbit);
    board.IcebudFrogPortrait = kit::HeroPortrait(hero::kFrog);
    board.IcebudNinjaPortrait = kit::HeroPortrait(hero::kNinja);
    board.IcebudTropicalPortrait = kit::HeroPortrait(hero::kTrop);
    board.IcebudSpiderPortrait = kit::HeroPortrait(hero::kSpider);
    board.IcebudCyclopsPortrait = kit::HeroPortrait(hero::kCyclops);
    board.IcebudMechaPortrait = kit::HeroPortrait(hero::kMecha);
    board.IcebudGhostPortrait = kit::HeroPortrait(hero::kGhost);
    // Keep this after every assignment above: activation can run the component's created step at
    // once, and that step uses the rows.
    boardObject.SetActive(true);
    return board;
}

}  // namespace fg
