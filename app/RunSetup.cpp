/*
 * Turns the defenders listed in the options into summons on the current run's roster, or logs why
 * it cannot.
 */
#include "app/RunSetup.h"

#include "Scripts/GameManager.h"
#include "Scripts/Guards/DefenderNames.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg::app {

bool SummonDefenders(World& world, const Options& options) {
    if (options.summon.empty()) {
        return true;
    }
    GameManager* run = GameManager::control;
    if (run == nullptr) {
        log::Error("--summon: the scene '{}' has no run to summon into", world.activeSceneName());
        return false;
    }
    // A missing or null template ends the loop, and defenders summoned before it stay: with the
    // second of three missing, the first has joined and the third is not tried.
    for (Types::Defenders kind : options.summon) {
        auto it = run->roster.templates.find(kind);
        if (it == run->roster.templates.end() || it->second == nullptr) {
            std::string_view name = DefenderName(kind);
            log::Error("--summon: the scene has no {} template", name);
            return false;
        }
        run->roster.Summon(kind, *it->second);
    }
    return true;
}

}  // namespace fg::app
