#include <string>

#include "Scripts/UI/Menu/AllTimeStats.h"
#include "Scripts/UI/Menu/LeaderboardUIManager.h"
#include "Scripts/UI/Menu/MainMenu.h"
#include "platform/anim/SkeletonGraphic.h"
#include "scenes/MainMenuTexts.h"
#include "scenes/MenuPanels.h"
#include "scenes/ScoreBoard.h"
#include "scenes/ScoreBoardConfig.h"
#include "scenes/UiKit.h"
#include "scenes/WatchRows.h"

namespace fg {

namespace txt = MainMenuTexts;

namespace {

constexpr Vec2 kTabSize{320, 104};
constexpr float kTabCaption = 40;
// Same scale as the hero screen's preview, so the best hero looks as it does there.
constexpr float kPreviewPixelsPerUnit = 240;
// Where the best hero's feet meet the floe, from the top of its stage.
constexpr float kFeetFromTop = 500;
// The board fills the 990 units beside the 330-unit stage with a margin: 948 x 662.
constexpr float kBoardScale = 1.2f;

// A tab button; its child "Title" is the selected look, shown while its tab is open.
Button& Tab(World& world, GameObject& parent, std::string name, float x, std::string_view caption,
            GameObject*& title) {
    Button& tab =
        ui::PlaceWidget<Button>(world, parent, std::move(name), ui::kTopLeft, {x, 40}, kTabSize);
    tab.picture = "art/ui/menu_tab_inactive.svg";
    kit::Caption(world, tab.gameObject(), "Caption", ui::kTopLeft, {0, 14}, kTabSize, caption,
                 kTabCaption)
        .color = kit::kTextDim;
    UiImage& selected = ui::FillWidget<UiImage>(world, tab.gameObject(), "Title");
    selected.picture = "art/ui/menu_tab_active.svg";
    kit::Caption(world, selected.gameObject(), "Caption", ui::kTopLeft, {0, 0}, kTabSize, caption,
                 kTabCaption);
    title = &selected.gameObject();
    return tab;
}

GameObject& BuildScoreboard(World& world, GameObject& card, LeaderboardUIManager& panel) {
    GameObject& scores = ui::Fill(world, card, "Scoreboard", 40, 170, 40, 40);
    // The whole stage is the preview, so that with no best run nothing of it shows. Its
    // caption and floe draw over the skeleton, so the hero stands on the floe's far rim.
    GameObject& stage = ui::Place(world, scores, "BestHero", ui::kTopLeft, {0, 0}, {330, 750});
    auto& hero =
        stage.AddComponent<SkeletonGraphic>(*world.services().skeletons, "skeletons/hero.json");
    hero.pixelsPerUnit = kPreviewPixelsPerUnit;
    hero.pivot = {0.5f, 1 - kFeetFromTop / 750};
    hero.state().SetAnimation("idle3", true);
    panel.HeroAnimation = &hero;
    kit::Caption(world, stage, "Caption", ui::kTop, {0, 40}, {330, 60}, txt::kBestHero, 40).color =
        kit::kTextDim;
    kit::Picture(world, stage, "Floe", ui::kTop, {0, kFeetFromTop - 8}, {300, 90},
                 "art/ui/hero_pedestal.svg");
    // The five-row board as the game-over card has it, scaled to the room right of the stage.
    GameObject& board =
        ui::Place(world, scores, "Board", ui::kRight, {0, 0}, ScoreBoardConfig::kSize);
    board.SetLocalScale({kBoardScale, kBoardScale, 1});
    AddWatchRows(world, BuildScoreBoard(world, board));
    return scores;
}

GameObject& BuildStats(World& world, GameObject& card) {
    GameObject& stats = ui::Fill(world, card, "Stats", 40, 170, 40, 40);
    auto& totals = stats.AddComponent<AllTimeStats>();
    RichLabel* AllTimeStats::*labels[] = {
        &AllTimeStats::TextTime,         &AllTimeStats::TextDamageDealt,
        &AllTimeStats::TextEnemies,      &AllTimeStats::TextWaves,
        &AllTimeStats::TextCastleDamage, &AllTimeStats::TextCastleRepairs,
        &AllTimeStats::TextPerksCommon,  &AllTimeStats::TextPerksRare,
        &AllTimeStats::TextPerksEpic,    &AllTimeStats::TextPerksLegendary,
    };
    constexpr int kRows = 5;
    constexpr Vec2 kRowSize{630, 120};
    for (int i = 0; i < static_cast<int>(txt::kStats.size()); ++i) {
        const txt::StatRow& entry = txt::kStats[static_cast<std::size_t>(i)];
        Vec2 at{(i / kRows) * (kRowSize.x + 40) + 10, (i % kRows) * (kRowSize.y + 24) + 20};
        Panel& row = kit::FramedPanel(world, stats, "Row", ui::kTopLeft, at, kRowSize);
        GameObject& r = row.gameObject();
        kit::Picture(world, r, "Icon", ui::kLeft, {24, 0}, {76, 76}, entry.icon);
        kit::Caption(world, r, "Caption", ui::kLeft, {120, 0}, {280, 80}, entry.caption, 34,
                     TextAlign::Left)
            .color = kit::kTextDim;
        // Totals grow for years: the value shrinks to fit rather than run into its caption.
        RichLabel& value = kit::RichCaption(world, r, "Value", ui::kRight, {-28, 0}, {190, 80}, "0",
                                            44, TextAlign::Right);
        value.autoSize = true;
        value.minFontSize = 20;
        value.maxFontSize = 44;
        totals.*labels[i] = &value;
    }
    return stats;
}

}  // namespace

GameObject& BuildLeaderboardPanel(World& world, GameObject& canvas, MainMenu& menu) {
    Panel& veil = ui::FillWidget<Panel>(world, canvas, "LeaderboardUI");
    veil.color = kit::kShade;
    GameObject& panel = veil.gameObject();
    Panel& card = kit::Card(world, panel, "Card", ui::kCenter, {0, 0}, {1400, 960});
    GameObject& c = card.gameObject();
    auto& manager = c.AddComponent<LeaderboardUIManager>();
    Button& scoresTab = Tab(world, c, "ScoresTab", 40, txt::kScoresTab, manager.ScoreboardTitle);
    scoresTab.onClick.Subscribe(manager, [&manager] { manager.OpenScoreboard(); });
    Button& statsTab = Tab(world, c, "StatsTab", 380, txt::kStatsTab, manager.StatsTitle);
    statsTab.onClick.Subscribe(manager, [&manager] { manager.OpenStats(); });
    Button& back = kit::IconButton(world, c, "Back", ui::kTopRight, {-36, 30}, "btn_back", 104);
    back.onClick.Subscribe(menu, [&menu] { menu.OpenMain(); });

    manager.Scoreboard = &BuildScoreboard(world, c, manager);
    manager.Stats = &BuildStats(world, c);
    // The board shows first.
    manager.Stats->SetActive(false);
    manager.StatsTitle->SetActive(false);
    return panel;
}

}  // namespace fg
