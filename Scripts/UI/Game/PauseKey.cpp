/*
 * Each Escape press takes one step, testing the help overlay first because it can lie over another
 * panel. On the game-over panel, with no help open, the key does nothing.
 */
#include "Scripts/UI/Game/PauseKey.h"

#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/core/World.h"

namespace fg {

namespace {

bool Shown(const GameObject* panel) {
    return panel && panel->activeInHierarchy();
}

}  // namespace

void PauseKey::OnFrame() {
    GameUIManager* ui = _GameUIManager;
    if (!ui || !world().input().escapeDown) {
        return;
    }
    if (Shown(ui->HelpPanel)) {
        ui->ToggleHelp();
    } else if (Shown(ui->SettingsUI)) {
        ui->Resume();
    } else if (Shown(ui->MainUI) || Shown(ui->PerksUI)) {
        ui->OpenSettings();
    }
}

}  // namespace fg
