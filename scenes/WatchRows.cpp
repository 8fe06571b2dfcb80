/*
 * Lays an invisible button and a replay sign over each score row that has a background, and
 * records the buttons in a WatchRunRows component on the board's own object, under the row's
 * index.
 */
#include "scenes/WatchRows.h"

#include "Scripts/UI/Leaderboard.h"
#include "Scripts/UI/Watch/WatchRunRows.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "scenes/UiKit.h"
#include "scenes/WatchConfig.h"

namespace fg {

namespace cfg = WatchConfig;

void AddWatchRows(World& world, Leaderboard& board) {
    GameObject& boardObject = board.gameObject();
    auto& rows = boardObject.AddComponent<WatchRunRows>();
    rows.Board = &board;
    rows.Message = board.PlayerEntryText;
    for (int i = 0; i < Leaderboard::kRows; ++i) {
        UiImage* row = board.HiScoreBackgrounds[static_cast<std::size_t>(i)];
        // A row without a background gets no button, and the rows after it keep their own index.
        if (row == nullptr) {
            continue;
        }
        // The whole row is the tap area; the sign says it can be watched.
        Button& tap = ui::FillWidget<Button>(world, row->gameObject(), "Watch");
        tap.color = Color::Clear();
        tap.onClick.Subscribe(rows, [&rows, i] { rows.Watch(i); });
        // The sign takes no taps itself, so a tap on it reaches the button that covers the row.
        kit::Picture(world, tap.gameObject(), "Sign", ui::kLeft, {cfg::kRowSignLeft, 0},
                     {cfg::kRowSignSize, cfg::kRowSignSize}, cfg::kRowSign)
            .raycastTarget = false;
        // Starts hidden; RowControls is the handle for showing it.
        tap.gameObject().SetActive(false);
        rows.RowControls[static_cast<std::size_t>(i)] = &tap.gameObject();
    }
}

}  // namespace fg
