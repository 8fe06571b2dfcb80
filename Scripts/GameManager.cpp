/*
 * Runs one playthrough of the gameplay scene: starts the wave coroutine, stops and resumes play
 * around perk choices, keeps score and fort health, and closes the run when the fort falls. Kills
 * arrive in KillEnemy, which pays the score and drops the enemy from currentEnemies; blows to the
 * fort pass from TakeDamage to CountFortDamage and, at zero health, to GameOver. GameOver sets
 * gameOverStarted, which the kill, damage and repair methods test so that finished totals stay
 * put. It then updates the profile, sends analytics and opens the closing panel, as one batch when
 * there is a preference store.
 */
#include "Scripts/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "Scripts/Champion/Champion.h"
#include "Scripts/Enemies/BaseEnemy.h"
#include "Scripts/GameConfig.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/UI/Game/GameUIManager.h"
#include "Scripts/UI/Leaderboard.h"
#include "Scripts/Utils.h"
#include "platform/online/Analytics.h"
#include "platform/os/PlayerFiles.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/trace/EventTrace.h"
#include "platform/util/Log.h"
#include "platform/util/Numeric.h"
#include "platform/util/Random.h"

namespace fg {

namespace {

// Serves both as the test for reduced damage in CountFortDamage and as the prefix of the skin
// names built in UpdateFortSkin, so a change here affects both.
constexpr const char* kMetal = "metal";
// The release that run analytics are grouped under on the service's side.
constexpr const char* kAnalyticsGameVersion = "1.0.0";

// Calling an empty std::function throws std::bad_function_call, so hooks are called through this
// test.
template <class Fn, class... Args>
void CallIfSet(const Fn& fn, Args&&... args) {
    if (fn) {
        fn(std::forward<Args>(args)...);
    }
}

}  // namespace

thread_local GameManager* GameManager::control = nullptr;

// These methods are reached by message name. The strings have to match what senders pass, which
// the compiler cannot check.
GameManager::GameManager() {
    HandleMessage("DealDamage", &GameManager::DealDamage);
    HandleMessage("ChampionHitEnemy", &GameManager::ChampionHitEnemy);
    HandleMessage("RemoveEnemy", &GameManager::RemoveEnemy);
    HandleMessage("ConfirmPerk", &GameManager::ConfirmPerk);
}

void GameManager::OnCreated() {
    world().time().targetFrameRate = GameConfig::kTargetFrameRate;
    control = this;
    Score = 0;
    Rerolls = 0;
    stats.GameTimeSeconds = 0;
    // Taken from the maximum, so a MaxFortHealth configured in the scene also sets the starting
    // health.
    FortHealth = MaxFortHealth;
    // emplace keeps an entry that is already there, so if the table named a cause twice, the first
    // multiplier would hold.
    for (const auto& entry : kScoreMultipliers) {
        ScoreMultipliers.emplace(entry.cause, entry.multiplier);
    }
}

void GameManager::OnFirstActive() {
    if (waves.enemyTypes.size() < GameConfig::kEnemyTypeCount) {
        log::Warn(
            "the run controller has {} enemy templates but the spawn table names {}; later waves "
            "will fail to spawn the missing kinds",
            waves.enemyTypes.size(), GameConfig::kEnemyTypeCount);
    }
    // Runs even after the warning above, since waves that need only the templates present can
    // still be played.
    StartCoroutine(waves.WaveController());
}

void GameManager::OnFrame() {
    // Time counts only at exactly normal speed. The flag is tested as well as the scale because
    // openPerks sets the scale back to 1 while the perk choice is still open.
    if (!paused && time().timeScale == 1.0f) {
        stats.GameTimeSeconds += time().deltaTime;
    }
}

void GameManager::OnDestroyed() {
    // If another controller has taken over control since, its pointer must outlive this one.
    if (control == this) {
        control = nullptr;
    }
}

std::string GameManager::ConvertNumberTo5Digits(float number) {
    return Utils::ConvertNumberTo5Digits(number);
}

void GameManager::SetTimeScale(float scale) {
    world().time().timeScale = scale;
}

void GameManager::Pause() {
    paused = true;
    SetTimeScale(0);
}

void GameManager::Unpause() {
    paused = false;
    SetTimeScale(1);
}

void GameManager::SelectPerk() {
    Trace(world(), "perk_phase_start", {{"wave", WaveNumber}});
    paused = true;
    // Has to come before the hooks: openPerks sets the scale back to 1, and a zero written after
    // it would undo that. The paused flag stays set until StartNextWave.
    SetTimeScale(0);
    CallIfSet(hooks.panBehindWall);
    CallIfSet(hooks.openPerks);
}

// Only counts the choice for the run's totals; play resumes through StartNextWave.
void GameManager::ConfirmPerk(Types::PerkRarity rarity) {
    switch (rarity) {
        case Types::PerkRarity::Common:
            ++stats.CommonPerks;
            break;
        case Types::PerkRarity::Rare:
            ++stats.RarePerks;
            break;
        case Types::PerkRarity::Epic:
            ++stats.EpicPerks;
            break;
        case Types::PerkRarity::Legendary:
            ++stats.LegendaryPerks;
            break;
    }
}

void GameManager::StartNextWave() {
    Trace(world(), "perk_phase_end", {{"wave", WaveNumber}});
    CallIfSet(hooks.openMain);
    CallIfSet(hooks.panToGame);
    paused = false;
    // openMain also sets the scale to 1, but it may be unset, so the scale is restored here in
    // either case.
    SetTimeScale(1);
}

void GameManager::GameOver() {
    if (gameOverStarted) {
        return;
    }
    // Set before the steps below, so that a blow or kill arriving while they run cannot change the
    // totals being saved.
    gameOverStarted = true;
    Trace(world(), "game_over",
          {{"score", Score},
           {"wave", WaveNumber},
           {"kills", stats.TotalKills},
           {"gameTimeSeconds", stats.GameTimeSeconds}});
    paused = true;
    SetTimeScale(0);
    // The run's totals, the quests and the run's place in the local list are saved as one
    // batch: a crash or a full disk leaves the profile as it was before the run, or with all of
    // the run in it.
    std::optional<std::string_view> unlocked;
    // unlocked is captured by reference so that the quest result outlives the batch and can be
    // announced after it has been saved.
    auto steps = [&] {
        unlocked = RecordRunInProfile();
        RecordRunAnalytics();
        CallIfSet(hooks.openGameOver, Score);
        if (_Leaderboard != nullptr) {
            _Leaderboard->GameOver(Score, StoredHeroCode());
        }
    };
    PreferenceStore* prefs = world().services().prefs;
    // With no store there is nothing to commit: analytics and the panel still run,
    // RecordRunInProfile returns nothing, and no banner follows.
    if (prefs == nullptr) {
        steps();
        return;
    }
    // The store has said why when the batch failed; a banner then would announce an unlock the
    // profile lacks.
    if (prefs->RunAtomically(steps)) {
        // The run is in the profile: keep it even if the page or program ends now.
        PersistPlayerFiles();
        ShowRunOutcome(unlocked);
    }
}

// Without a store the key's own fallback is used, so analytics and the leaderboard still receive a
// hero code.
std::string GameManager::StoredHeroCode() const {
    const PreferenceStore* prefs = world().services().prefs;
    return prefs != nullptr ? Get(*prefs, ProfileKeys::Character)
                            : std::string(ProfileKeys::Character.fallback);
}

void GameManager::RecordRunAnalytics() {
    const std::size_t guardsSummoned = roster.Summoned();
    analytics::RecordEvent("runFinished",
                           {
                               {"score", Score},
                               {"waveNumber", WaveNumber},
                               {"lengthOfRun", Truncate(stats.GameTimeSeconds)},
                               {"guardsSummoned", static_cast<std::int32_t>(guardsSummoned)},
                               {"commonPerks", stats.CommonPerks},
                               {"rarePerks", stats.RarePerks},
                               {"epicPerks", stats.EpicPerks},
                               {"legendaryPerks", stats.LegendaryPerks},
                               {"selectedHero", StoredHeroCode()},
                               {"gameVersion", std::string(kAnalyticsGameVersion)},
                           });
}

// --- Player profile at game over.
FinishedRun GameManager::FinishedRunTotals() const {
    // A copy of the totals, so nothing done to it reaches stats. A run without a hero is recorded
    // at hero level 1.
    return {
        .gameTimeSeconds = stats.GameTimeSeconds,
        .totalDamageDealt = stats.TotalDamageDealt,
        .totalKills = stats.TotalKills,
        .waveNumber = WaveNumber,
        .totalDamageTaken = stats.TotalDamageTaken,
        .totalDamageRepaired = stats.TotalDamageRepaired,
        .commonPerks = stats.CommonPerks,
        .rarePerks = stats.RarePerks,
        .epicPerks = stats.EpicPerks,
        .legendaryPerks = stats.LegendaryPerks,
        .heroLevel = _Champion != nullptr ? _Champion->Level : 1,
        .totalChampionHits = stats.TotalChampionHits,
        .totalChampionThrows = stats.TotalChampionThrows,
    };
}

std::optional<std::string_view> GameManager::RecordRunInProfile() {
    PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        return std::nullopt;
    }
    FinishedRun run = FinishedRunTotals();
    // The statistics go first, so the quests are checked against a store that already includes
    // this run.
    ProfileProgress::UpdateAllTimeStats(*prefs, run);
    return ProfileProgress::CheckQuests(*prefs, run);
}

// Shows either the unlock or the tip, not both. The unlock is traced even when there is no
// interface to show it.
void GameManager::ShowRunOutcome(std::optional<std::string_view> unlocked) {
    GameUIManager* ui = GameUIManager::Find(world());
    if (unlocked) {
        Trace(world(), "unlock", {{"hero", *unlocked}});
        if (ui != nullptr) {
            ui->UnlockCharacter(std::string(*unlocked));
        }
    } else if (ui != nullptr) {
        ui->ShowTipBanner();
    }
}

// Makes a single draw over all current enemies and tests it afterwards. If the one drawn is gone
// or has not yet passed x -8, the result is null even when others are on the field, so callers
// must accept null while enemies remain.
GameObject* GameManager::GetRandomEnemy() {
    if (currentEnemies.empty()) {
        return nullptr;
    }
    int index = world().random().Range(0, static_cast<int>(currentEnemies.size()));
    GameObject* enemy = currentEnemies[static_cast<std::size_t>(index)].get();
    if (enemy != nullptr && enemy->position().x > GameConfig::kFieldEntryX) {
        return enemy;
    }
    return nullptr;
}

// The hero and the fort return early, so the level_up trace is written only for defenders in the
// roster, with the level the roster reports.
void GameManager::LevelUpDefender(Types::Defenders defenderType, int levels) {
    switch (defenderType) {
        case Types::Defenders::Champion:
            CallIfSet(hooks.levelUpChampion, levels);
            return;
        case Types::Defenders::Castle:
            LevelUpFort();
            return;
        default:
            break;
    }
    const int level = roster.LevelUp(defenderType, levels);
    Trace(world(), "level_up", {{"kind", DefenderName(defenderType)}, {"level", level}});
}

void GameManager::MinerUltimate() {
    // Loops over a copy, so that a message handler that took an enemy off currentEnemies could not
    // invalidate the iteration.
    const std::vector<ObjectRef> enemies = currentEnemies;
    for (const ObjectRef& enemy : enemies) {
        if (enemy) {
            enemy->SendMessage("Slow", 0.8f);
        }
    }
}

void GameManager::KillEnemy(GameObject& enemy, std::string_view causeOfDeath) {
    if (gameOverStarted) {
        return;
    }
    const auto* enemyScript = enemy.GetComponent<BaseEnemy>();
    int worth = enemyScript != nullptr ? enemyScript->worth : 0;
    int reward = 0;
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // std::string. A worth of 10 at a multiplier of 1.5 pays 15.
    if (auto it = ScoreMultipliers.find(causeOfDeath); it != ScoreMultipliers.end()) {
        reward = Utils::RoundProduct(it->second, static_cast<float>(worth));
    } else {
        // The kill still counts, so the wave can clear; only the reward is lost.
        log::Warn("unknown cause of death \"{}\" for \"{}\"; no score", causeOfDeath, enemy.name());
    }
    EnemiesKilledThisWave += 1;
    std::erase_if(currentEnemies, [&](const ObjectRef& e) { return e.Is(&enemy); });
    Score += reward;
    stats.TotalKills += 1;
    Trace(world(), "kill",
          {{"target", enemy.id()}, {"cause", causeOfDeath}, {"worth", worth}, {"reward", reward}});
}

void GameManager::DealDamage(float damage) {
    if (!gameOverStarted) {
        stats.TotalDamageDealt += damage;
    }
}

void GameManager::ChampionHitEnemy() {
    if (!gameOverStarted) {
        stats.TotalChampionHits += 1;
    }
}

void GameManager::CountThrow() {
    if (!gameOverStarted) {
        stats.TotalChampionThrows += 1;
    }
}

// Counts towards the wave like a kill but pays no score and leaves TotalKills alone. A null enemy
// is traced as target 0 and still raises the wave's counter.
void GameManager::RemoveEnemy(GameObject* enemy) {
    Trace(world(), "remove", {{"target", enemy ? enemy->id() : 0}});
    EnemiesKilledThisWave += 1;
    std::erase_if(currentEnemies, [&](const ObjectRef& e) { return e.Is(enemy); });
}

void GameManager::TakeDamage(int damage) {
    // A blow after the fall still shows on the fort, but the run's numbers are final.
    if (!gameOverStarted) {
        // The blow that fells the fort runs all of GameOver inside this call, so its animation and
        // sound come after the panel has been opened.
        CountFortDamage(damage);
    }
    CallIfSet(hooks.playFortAnimation, "attacked", false);
    CallIfSet(hooks.playFortHitSound);
    // Comes after the damage is counted, so the skin is chosen from the health left by this blow.
    UpdateFortSkin();
}

void GameManager::CountFortDamage(int damage) {
    if (FortMaterial == kMetal) {
        damage = Utils::RoundProduct(static_cast<float>(damage), GameConfig::kMetalDamageFactor);
    }
    // A blow of 10 costs a metal fort 5. The floor of 1 makes every counted blow cost something
    // and keeps a zero or negative one from healing the fort.
    float d = static_cast<float>(std::max(damage, 1));
    FortHealth -= d;
    // Adds the whole blow, even the part beyond zero: 10 damage against 3 health adds 10.
    stats.TotalDamageTaken += d;
    Trace(world(), "fort_damage",
          {{"damage", d},
           {"health", std::max(FortHealth, 0.0f)},
           {"maxHealth", MaxFortHealth},
           {"material", FortMaterial}});
    if (FortHealth <= 0) {
        FortHealth = 0;
        GameOver();
    }
}

// Returns true when the repair changed the fort, and false when the run is over or when the fort
// is full and the ultimate is locked.
bool GameManager::RepairFort(int repair, bool ultimateUnlocked) {
    if (gameOverStarted) {
        return false;
    }
    float amount = static_cast<float>(repair);
    if (FortHealth < MaxFortHealth) {
        // Must be worked out before FortHealth changes. At 95 of 100 a repair of 10 counts as 5,
        // and the surplus is dropped even with the ultimate unlocked.
        stats.TotalDamageRepaired += std::min(MaxFortHealth - FortHealth, amount);
        FortHealth = std::min(MaxFortHealth, FortHealth + amount);
        return true;
    }
    if (!ultimateUnlocked) {
        return false;
    }
    // On a full fort the ultimate raises the maximum instead: 100 of 100 repaired by 10 becomes
    // 110 of 110.
    MaxFortHealth += amount;
    stats.TotalDamageRepaired += amount;
    FortHealth = MaxFortHealth;
    return true;
}

void GameManager::LevelUpFort() {
    float m =
        static_cast<float>(Utils::RoundProduct(MaxFortHealth, GameConfig::kFortLevelUpFactor));
    // Health gains as much as the maximum does, so 60 of 100 becomes 65 of 105. It needs the old
    // maximum, hence the order of these two lines.
    FortHealth += m - MaxFortHealth;
    MaxFortHealth = m;
    UpdateFortSkin();
}

void GameManager::UpgradeFortMaterial() {
    FortMaterial = kMetal;
    UpdateFortSkin();
}

void GameManager::UpdateFortSkin() {
    // MaxFortHealth must be above zero. A wooden fort at 50 of 100 has a ratio of 0.5 and gets the
    // skin "wood2".
    float r = FortHealth / MaxFortHealth;
    const char* digit =
        r > GameConfig::kHealthyRatio ? "1" : (r > GameConfig::kDamagedRatio ? "2" : "3");
    CallIfSet(hooks.setFortSkin, FortMaterial + digit);
}

// The share of health left: 25 of 100 gives 0.25. rageUnlocked is not tested here.
float GameManager::RageMultiplier() const {
    return FortHealth / MaxFortHealth;
}

// Each upgrade adds one step: from 0, two upgrades at the default 0.1 give 0.2.
void GameManager::UpgradePoisonExplosion() {
    poisonExplosionChance += poisonExplosionChanceIncrease;
}

void GameManager::UpgradeFreezeExplosion() {
    freezeExplosionChance += freezeExplosionChanceIncrease;
}

void GameManager::PlayPlayerDamageAudio() {
    CallIfSet(hooks.playPlayerDamageSound);
}

}  // namespace fg
