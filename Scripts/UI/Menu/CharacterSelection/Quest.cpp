#include "Scripts/UI/Menu/CharacterSelection/Quest.h"

#include <optional>
#include <string>

#include "Scripts/ProfileKeys.h"
#include "platform/core/World.h"

namespace fg {

namespace {

// The counters are shown as stored, even past their target: at most one hero unlocks per game
// over, so a met quest can wait a run for its turn.
std::optional<std::string> QuestText(std::string_view hero, const PreferenceStore* prefs) {
    auto count = [prefs](IntKey key) {
        return std::to_string(prefs != nullptr ? Get(*prefs, key) : key.fallback);
    };
    namespace k = ProfileKeys;
    if (hero == "ib_cat")
        return "Play a game.";
    if (hero == "ib_rabbit")
        return "Visit our Discord and Twitter.";
    if (hero == "ib_frog")
        return "Survive to wave 20. (" + count(k::StatsMaxWave) + "/20)";
    if (hero == "ib_ninja") {
        return "Summon 100 Epic Perks. (" + count(k::StatsTotalEpicPerks) + "/100)";
    }
    if (hero == "ib_trop") {
        return "Summon 100 Legendary Perks. (" + count(k::StatsTotalLegendaryPerks) + "/100)";
    }
    if (hero == "ib_spider")
        return "Level your hero up 25 times.";
    if (hero == "ib_cyclops") {
        return "Defeat 10000 enemies. (" + count(k::StatsTotalKills) + "/10000)";
    }
    if (hero == "ib_mecha")
        return "Reach wave 15 with a 90%+ accuracy.";
    if (hero == "ib_ghost")
        return "Survive to wave 20 without leveling your Hero.";
    return std::nullopt;
}

}  // namespace

void Quest::UpdateText(std::string_view hero) {
    if (text == nullptr) {
        return;
    }
    if (auto quest = QuestText(hero, world().services().prefs)) {
        text->text = *quest;
    }
}

}  // namespace fg
