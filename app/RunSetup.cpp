#include "app/RunSetup.h"

#include <cstdio>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/DefenderNames.h"
#include "platform/core/World.h"

namespace fg::app {

bool SummonDefenders(World& world, const Options& options) {
    if (options.summon.empty()) {
        return true;
    }
    GameManager* run = GameManager::control;
    if (run == nullptr) {
        std::fprintf(stderr, "floeguard: --summon: the scene '%s' has no run to summon into\n",
                     world.activeSceneName().c_str());
        return false;
    }
    for (Types::Defenders kind : options.summon) {
        auto it = run->defenderTemplates.find(kind);
        if (it == run->defenderTemplates.end() || it->second == nullptr) {
            std::string_view name = DefenderName(kind);
            std::fprintf(stderr, "floeguard: --summon: the scene has no %.*s template\n",
                         static_cast<int>(name.size()), name.data());
            return false;
        }
        run->SummonMinion(kind, *it->second);
    }
    return true;
}

}  // namespace fg::app
