#include "Scripts/UI/Menu/CharacterSelection/Quest.h"

#include <optional>
#include <string>

#include "Scripts/HeroCodes.h"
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
    if (hero == HeroCodes::kCat)
        return "Play a game.";
    if (hero == HeroCodes::kRabbit)
        return "Visit our Discord and Twitter.";
    if (hero == HeroCodes::kFrog)
        return "Survive to wave 20. (" + count(k::StatsMaxWave) + "/20)";
    if (hero == HeroCodes::kNinja) {
        return "Summon 100 Epic Perks. (" + count(k::StatsTotalEpicPerks) + "/100)";
    }
    if (hero == HeroCodes::kTrop) {
        return "Summon 100 Legendary Perks. (" + count(k::StatsTotalLegendaryPerks) + "/100)";
    }
    if (hero == HeroCodes::kSpider)
        return "Level your hero up 25 times.";
    if (hero == HeroCodes::kCyclops) {
        return "Defeat 10000 enemies. (" + count(k::StatsTotalKills) + "/10000)";
    }
    if (hero == HeroCodes::kMecha)
        return "Reach wave 15 with a 90%+ accuracy.";
    if (hero == HeroCodes::kGhost)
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
