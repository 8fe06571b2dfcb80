/*
 * Builds the game-over card and wires it to the objects that run it. BuildGameOverCard puts a
 * GameOverUIManager on the card, and the helpers store pointers to their widgets in it, so the
 * numbers can be filled in later; the score label goes to the GameUIManager and the score board to
 * the GameManager instead. Both tab buttons stay in place, and each page brings its own picture of
 * the shown tab, so switching pages also switches the tabs' look. Creation order matters: page
 * panel, then tab buttons, then pages, as later pieces draw over earlier ones.
 */
#include "scenes/GameOverPanel.h"

#include <string>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/GameOverUIManager.h"
#include "scenes/GameOverPanelConfig.h"
#include "scenes/GamePlayTexts.h"
#include "scenes/PerkPanelConfig.h"
#include "scenes/ScoreBoard.h"
#include "scenes/UiKit.h"

namespace fg {

namespace cfg = GameOverPanelConfig;
namespace txt = GamePlayTexts;

namespace {

constexpr Color kPage = kit::kTrack;

// The left column: what the run scored and where to go next.
void BuildSummary(World& world, GameObject& card, GameUIManager& ui, GameOverUIManager& gameOver) {
    Label& title =
        kit::Caption(world, card, "Title", ui::kTopLeft, {cfg::kColumnLeft, cfg::kTitleTop},
                     {cfg::kColumnWidth, cfg::kTitleHeight}, txt::kGameOverTitle, 52);
    // The title may shrink from 52 down to 30 to stay within its rect, so a longer text still fits
    // the column.
    title.autoSize = true;
    title.minFontSize = 30;
    title.maxFontSize = 52;
    kit::Caption(world, card, "ScoreCaption", ui::kTopLeft,
                 {cfg::kColumnLeft, cfg::kScoreCaptionTop},
                 {cfg::kColumnWidth, cfg::kScoreCaptionHeight}, txt::kScoreCaption, 38)
        .color = kit::kTextDim;
    RichLabel& score = kit::RichCaption(
        world, card, "GameOverScore", ui::kTopLeft, {cfg::kColumnLeft, cfg::kScoreTop},
        {cfg::kColumnWidth, cfg::kScoreHeight}, "0", cfg::kScoreFont);
    score.autoSize = true;
    score.minFontSize = 48;
    score.maxFontSize = cfg::kScoreFont;
    // The score belongs to the GameUIManager, unlike the statistics, which the GameOverUIManager
    // holds. Until it is set, the label reads 0.
    ui.GameOverScore = &score;

    // Centres the buttons in the column: 40 + (460 - 440) / 2 = 50.
    float buttonX = cfg::kColumnLeft + (cfg::kColumnWidth - cfg::kButtonSize.x) / 2;
    Button& again =
        kit::TextButton(world, card, "PlayAgain", ui::kTopLeft, {buttonX, cfg::kPlayAgainTop},
                        txt::kPlayAgain, "primary", cfg::kButtonSize);
    again.onClick.Subscribe(ui, [&ui] { ui.Replay(std::string(txt::kReplayFromGameOver)); });
    Button& quit = kit::TextButton(world, card, "Quit", ui::kTopLeft, {buttonX, cfg::kQuitTop},
                                   txt::kQuit, "danger", cfg::kButtonSize);
    quit.onClick.Subscribe(ui, [&ui] { ui.Quit(); });
    gameOver.ReplayButton = &again.gameObject();
    gameOver.HomeButton = &quit.gameObject();

    Button& chat = kit::IconButton(world, card, "Discord", ui::kTopLeft,
                                   {buttonX + 40, cfg::kSocialTop}, "btn_chat", cfg::kSocialSize);
    chat.onClick.Subscribe(ui, [&ui] { ui.OpenDiscord(); });
    // Mirrors the chat button. Chat starts at 50 + 40 = 90, and share at 50 + 440 - 40 - 88 = 362,
    // so it ends at 450; both stay 40 units inside the edges of the wide buttons above.
    Button& share =
        kit::IconButton(world, card, "Twitter", ui::kTopLeft,
                        {buttonX + cfg::kButtonSize.x - 40 - cfg::kSocialSize, cfg::kSocialTop},
                        "btn_share", cfg::kSocialSize);
    share.onClick.Subscribe(ui, [&ui] { ui.OpenTwitter(); });
}

// Tab 0 starts at x 530 and tab 1 at 530 + 280 + 12 = 822. The tab buttons and the shown-tab
// pictures both take their place from here, which keeps one exactly over the other.
Vec2 TabOffset(int i) {
    return {cfg::kPageLeft + static_cast<float>(i) * (cfg::kTabSize.x + cfg::kTabGap),
            cfg::kTabsTop};
}

// A folder tab in its not-shown look; the page it opens draws the shown look over it.
Button& Tab(World& world, GameObject& card, const std::string& name, int i,
            std::string_view caption) {
    Button& tab =
        ui::PlaceWidget<Button>(world, card, name, ui::kTopLeft, TabOffset(i), cfg::kTabSize);
    tab.picture = cfg::kTabHidden;
    // The tab ends at 36 + 84 = 120 while the page panel starts at 112, so they overlap by 8
    // units. The name must match the "Page" panel made in BuildGameOverCard.
    tab.rectTransform().overlapsOnPurpose = {"Page"};
    // The caption sits 14 units down, 6 lower than on the shown tab, and is dimmed, so the tab
    // reads as lying behind.
    kit::Caption(world, tab.gameObject(), "Caption", ui::kTopLeft, {0, 14}, {cfg::kTabSize.x, 64},
                 caption, cfg::kTabFont)
        .color = kit::kTextDim;
    return tab;
}

// References to objects placed in the world, not owners of them. The content is a child of the
// page, so hiding the page hides its content and its shown tab together.
struct TabPage {
    GameObject& page;     // shown and hidden by the tabs
    GameObject& content;  // the page's rect below the tabs
};

// A page over the right column, with its own tab drawn shown on top of the tab buttons.
TabPage Page(World& world, GameObject& card, const std::string& name, int tab,
             std::string_view caption) {
    // The page is as large as the card and starts at its corner, so card coordinates such as
    // TabOffset hold inside it unchanged.
    GameObject& page = ui::Place(world, card, name, ui::kTopLeft, {0, 0}, cfg::kCardSize);
    UiImage& shown = kit::Picture(world, page, "ShownTab", ui::kTopLeft, TabOffset(tab),
                                  cfg::kTabSize, cfg::kTabShown);
    shown.preserveAspect = false;
    kit::Caption(world, shown.gameObject(), "Caption", ui::kTopLeft, {0, 8}, {cfg::kTabSize.x, 64},
                 caption, cfg::kTabFont);
    // The content has its own origin at the page's top left corner; the score board and the
    // statistics cells count from there.
    return {page, ui::Place(world, page, "Content", ui::kTopLeft, {cfg::kPageLeft, cfg::kPageTop},
                            cfg::kPageSize)};
}

// One statistic: its icon, what it counts, and the number.
RichLabel& StatCell(World& world, GameObject& content, const std::string& name, int column, int row,
                    const char* icon, std::string_view caption) {
    // The column must be 0 or 1 and the row 0 to 2, as they index the position tables directly.
    Panel& cell = ui::PlaceWidget<Panel>(world, content, name, ui::kTopLeft,
                                         {cfg::kCellX[column], cfg::kCellY[row]}, cfg::kCellSize);
    cell.color = Color::Rgb(0x2a4466);
    cell.cornerRadius = 22;
    cell.raycastTarget = false;
    GameObject& c = cell.gameObject();
    kit::Picture(world, c, "Icon", ui::kLeft, {14, 0}, {cfg::kCellIcon, cfg::kCellIcon},
                 std::string("art/ui/") + icon + ".svg");
    // Leaves 14 units on each side of the icon: 14 + 72 + 14 = 100. The text then gets 355 - 100 -
    // 14 = 241 units.
    float textLeft = 14 + cfg::kCellIcon + 14;
    float textWidth = cfg::kCellSize.x - textLeft - 14;
    // The caption above, the number below, in the cell's 100 units.
    kit::Caption(world, c, "Caption", ui::kTopLeft, {textLeft, 8}, {textWidth, 34}, caption,
                 cfg::kCellCaptionFont, TextAlign::Left)
        .color = kit::kTextDim;
    // The number runs from 42 to 94, right below the caption, which ends at 8 + 34 = 42. It starts
    // empty, and the caller keeps the reference so that it can be filled.
    return kit::RichCaption(world, c, "Value", ui::kTopLeft, {textLeft, 42}, {textWidth, 52}, "",
                            cfg::kCellValueFont, TextAlign::Left);
}

void BuildStats(World& world, GameObject& content, GameOverUIManager& gameOver) {
    gameOver.TextStatsTime = &StatCell(world, content, "Time", 0, 0, "icon_clock", cfg::kTime);
    gameOver.TextStatsWave =
        &StatCell(world, content, "Waves", 1, 0, "icon_wave_flag", cfg::kWaves);
    gameOver.TextStatsEnemies =
        &StatCell(world, content, "Enemies", 0, 1, "icon_skull", cfg::kEnemies);
    gameOver.TextStatsDamage =
        &StatCell(world, content, "Damage", 1, 1, "icon_sword", cfg::kDamage);
    gameOver.TextStatsAccuracy =
        &StatCell(world, content, "Accuracy", 0, 2, "icon_snowball", cfg::kAccuracy);
    gameOver.TextStatsCastleDamage =
        &StatCell(world, content, "FortDamage", 1, 2, "icon_fort", cfg::kFortDamage);

    kit::Caption(world, content, "PerksCaption", ui::kTopLeft, {cfg::kCellX[0], cfg::kPerksTop},
                 {400, 40}, cfg::kPerks, cfg::kCellCaptionFont, TextAlign::Left)
        .color = kit::kTextDim;
    // Addresses of the manager's four fields, so the loop below can set each one. Their order has
    // to follow kRarityNames and kFrames, which share the index r.
    RichLabel** counts[] = {&gameOver.TextStatsPerksCommon, &gameOver.TextStatsPerksRare,
                            &gameOver.TextStatsPerksEpic, &gameOver.TextStatsPerksLegendary};
    // 110 * 360 / 520 is about 76 units. The height is a float, so nothing is cut off in the
    // division.
    float cardWidth = cfg::kPerkCardHeight * 360 / 520;  // the frames' own proportions
    for (int r = 0; r < 4; ++r) {
        // The cards start at 40, 222, 404 and 586. A card, its gap and its count take about 76 +
        // 10 + 90 = 176 of the 182 units, which leaves about 6 before the next card.
        float x = cfg::kCellX[0] + 10 + static_cast<float>(r) * cfg::kPerkPitch;
        float y = cfg::kPerksTop + 46;
        kit::Picture(world, content, PerkPanelConfig::kRarityNames[r], ui::kTopLeft, {x, y},
                     {cardWidth, cfg::kPerkCardHeight}, PerkPanelConfig::kFrames[r]);
        *counts[r] =
            &kit::RichCaption(world, content, "Count", ui::kTopLeft, {x + cardWidth + 10, y},
                              {90, cfg::kPerkCardHeight}, "", cfg::kPerkCountFont, TextAlign::Left);
    }
}

}  // namespace

void BuildGameOverCard(World& world, GameObject& gameOverPanel, GameManager& run,
                       GameUIManager& ui) {
    Panel& cardPanel =
        kit::Card(world, gameOverPanel, "Card", ui::kBottom, {0, cfg::kCardBottom}, cfg::kCardSize);
    GameObject& card = cardPanel.gameObject();
    // Added before the parts, because the helpers below store their widgets in it and the button
    // handlers refer to it.
    auto& gameOver = card.AddComponent<GameOverUIManager>();
    BuildSummary(world, card, ui, gameOver);

    // One page under both tabs, darker than the card so the tabs read as its own.
    Panel& page = kit::FramedPanel(world, card, "Page", ui::kTopLeft,
                                   {cfg::kPageLeft, cfg::kPageTop}, cfg::kPageSize);
    // The colour goes on the panel's child named Fill, not on the frame around it. If there is no
    // such child, the page keeps the colour it came with.
    if (GameObject* fill = page.gameObject().FindChild("Fill")) {
        fill->GetComponent<Panel>()->color = kPage;
    }
    Button& scoresTab = Tab(world, card, "ScoresTab", 0, cfg::kScoresTab);
    Button& statsTab = Tab(world, card, "StatsTab", 1, cfg::kStatsTab);
    scoresTab.onClick.Subscribe(gameOver, [&gameOver] { gameOver.OpenScoreboard(); });
    statsTab.onClick.Subscribe(gameOver, [&gameOver] { gameOver.OpenStats(); });

    // The index and caption must be those of the matching tab button, or the shown tab would be
    // drawn over the wrong one.
    TabPage scoreboard = Page(world, card, "Scoreboard", 0, cfg::kScoresTab);
    run._Leaderboard = &BuildScoreBoard(world, scoreboard.content);
    TabPage stats = Page(world, card, "Stats", 1, cfg::kStatsTab);
    BuildStats(world, stats.content, gameOver);
    // The manager gets the whole pages, not their contents, so the shown tab goes with them. Both
    // are set before the first page is opened below.
    gameOver.Scoreboard = &scoreboard.page;
    gameOver.Stats = &stats.page;
    // The score board shows first: it answers whether the run made the list.
    gameOver.OpenScoreboard();
}

}  // namespace fg
