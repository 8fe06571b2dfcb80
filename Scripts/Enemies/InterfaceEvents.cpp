/*
 * Finds the in-run interface and ties two handlers to it in the owner's name; with no interface
 * neither is kept, and the null result tells the caller.
 */
#include "Scripts/Enemies/InterfaceEvents.h"

#include "Scripts/UI/Game/GameUIManager.h"
#include "platform/core/World.h"

namespace fg {

GameUIManager* ListenToInterface(Component& owner, std::function<void()> onOpenSettings,
                                 std::function<void()> onOpenMain) {
    GameUIManager* ui = GameUIManager::Find(owner.world());
    if (ui != nullptr) {
        ui->OpenSettingsEvent.Subscribe(owner, std::move(onOpenSettings));
        ui->OpenMainEvent.Subscribe(owner, std::move(onOpenMain));
    }
    return ui;
}

}  // namespace fg
