#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/GameConfig.h"
#include "Scripts/GameManagerHooks.h"
#include "Scripts/ProfileProgress.h"
#include "Scripts/Types.h"
#include "Scripts/WaveController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace fg {

class Champion;
class Leaderboard;

// The run controller: the state of one run of the gameplay scene (waves, fort, score, run
// statistics, rerolls, the defender roster and its slots, run-wide perk effects) and its phases
// (playing, perk selection, game over). Public fields are scene configuration or read by other
// components.
class GameManager : public Component {
  public:
    // The run controller of the loaded gameplay scene, for every component to reach; null when
    // none exists. One per thread: a server plays several runs side by side, each world on a
    // thread of its own.
    static thread_local GameManager* control;

    GameManager();

    GameManagerHooks hooks;

    // The score board on the game-over panel, handed the run's score and hero at game over.
    Leaderboard* _Leaderboard = nullptr;

    float fortLocation = GameConfig::kFortLocation;

    std::vector<ObjectRef> RangedGuards;
    std::vector<ObjectRef> GunnerGuards;
    std::vector<ObjectRef> StomperGuards;
    std::vector<ObjectRef> MeleeGuards;
    std::vector<ObjectRef> AttackerGuards;
    std::vector<ObjectRef> TankGuards;
    std::vector<ObjectRef> MagicGuards;
    std::vector<ObjectRef> ClericGuards;
    std::vector<ObjectRef> MageGuards;
    std::vector<ObjectRef> Miners;
    std::vector<ObjectRef> Carpenters;

    // Defender slots, index 0 first. A group's slot count is its cap.
    static constexpr std::array<Vec3, 6> RangedGuardPositions{{
        {7.58f, 4.75f, 0},
        {6.13f, 6.78f, 0},
        {7.91f, 4.46f, 0},
        {6.46f, 6.58f, 0},
        {7.3f, 4.52f, 0},
        {5.93f, 6.51f, 0},
    }};
    static constexpr std::array<Vec3, 6> MeleeGuardPositions{{
        {4.1f, 4.9f, 0},
        {4.29f, 4.6f, 0},
        {4.45f, 4.3f, 0},
        {4.54f, 3.93f, 0},
        {4.73f, 3.44f, 0},
        {4.98f, 3.05f, 0},
    }};
    static constexpr std::array<Vec3, 6> MagicGuardPositions{{
        {8.82f, 7.6f, 0},
        {9.35f, 7.34f, 0},
        {9.85f, 7.08f, 0},
        {10.62f, 6.78f, 0},
        {7.37f, 7.53f, 0},
        {8.55f, 6.83f, 0},
    }};
    // Both miner slots are one point: miners walk off from it on their own.
    static constexpr std::array<Vec3, 2> MinerPositions{{
        {13.08f, 3.8f, 0},
        {13.08f, 3.8f, 0},
    }};
    static constexpr std::array<Vec3, 2> CarpenterPositions{{
        {10.28f, 4.88f, 0},
        {9.11f, 4.88f, 0},
    }};

    Ref<Collider> guardWall;
    std::vector<Template> enemyTypes;
    EnemySpawnTable enemySpawnDict;
    float enemyBaseIncrease = 1;
    bool paused = false;
    int Rerolls = 0;
    float FortHealth = 100;
    std::string FortMaterial = "wood";
    std::vector<ObjectRef> currentEnemies;
    int WaveNumber = 0;
    float MaxFortHealth = 100;
    int AdditionalEnemiesPerWave = 4;
    int EnemiesKilledThisWave = 0;
    float GameTimeSeconds = 0;
    int TotalKills = 0;
    int Score = 0;
    float TotalDamageTaken = 0;
    float TotalDamageRepaired = 0;
    int TotalChampionThrows = 0;
    int TotalChampionHits = 0;
    float TotalDamageDealt = 0;
    int CommonPerks = 0;
    int RarePerks = 0;
    int EpicPerks = 0;
    int LegendaryPerks = 0;
    bool rageUnlocked = false;
    float poisonExplosionChance = 0;
    float poisonExplosionChanceIncrease = 0.1f;
    float freezeExplosionChance = 0;
    float freezeExplosionChanceIncrease = 0.1f;
    bool increasedPerkCards = false;
    int RarityBuff = 0;
    int RerollDropLevel = 1;

    // The hero. Set by the scene; the roster's level-ups and the quest checks reach it here.
    Champion* _Champion = nullptr;

    static std::string ConvertNumberTo5Digits(float number);
    // True once the fort has fallen in this run.
    bool isGameOver() const { return gameOverStarted; }

    // Phases.
    void Pause();
    void Unpause();
    void ConfirmPerk(Types::PerkRarity rarity);
    void StartNextWave();

    // A random current enemy that has walked onto the field, or null.
    GameObject* GetRandomEnemy();

    // Kills, run statistics and the fort. Once the fort has fallen none of them counts: the
    // run's numbers were saved, shown and posted at that moment.
    void KillEnemy(GameObject& enemy, std::string_view causeOfDeath);
    void DealDamage(float damage);
    void ChampionHitEnemy();
    void CountThrow();
    void RemoveEnemy(GameObject* enemy);
    void TakeDamage(int damage);
    bool RepairFort(int repair, bool ultimateUnlocked);
    void LevelUpFort();
    void UpgradeFortMaterial();
    void UpdateFortSkin();
    float RageMultiplier() const;
    void UpgradePoisonExplosion();
    void UpgradeFreezeExplosion();
    void PlayPlayerDamageAudio();

    // ---- Defender roster ----
    // The scene's template of each defender kind, which the summon perks and --summon carry.
    std::map<Types::Defenders, const Template*> defenderTemplates;

    // Slots of each group, which is also its cap.
    int GetMaxRangedGuards() const { return static_cast<int>(RangedGuardPositions.size()); }
    int GetMaxMeleeGuards() const { return static_cast<int>(MeleeGuardPositions.size()); }
    int GetMaxMagicGuards() const { return static_cast<int>(MagicGuardPositions.size()); }
    int GetMaxMiners() const { return static_cast<int>(MinerPositions.size()); }
    int GetMaxCarpenters() const { return static_cast<int>(CarpenterPositions.size()); }

    // Creates a defender of `minionType` from `minion`, files it in its lists, places it in its
    // group's next slot and brings it level with the first defender of its kind.
    void SummonMinion(Types::Defenders minionType, const Template& minion);
    void LevelUpDefender(Types::Defenders defenderType, int levels);
    void UpgradeUltimate(Types::Defenders defenderType);
    // Slows every current enemy by 0.8 once.
    void MinerUltimate();
    // The standing melee defenders, in order of summoning.
    std::vector<ObjectRef> GetActiveGuards() const;
    bool HasMeleeGuards() const;
    GameObject* GetRandomMeleeGuard();
    // A standing melee defender, a ranged defender or a mage; never a cleric or a worker.
    GameObject* GetRandomGuard();
    bool HasNonClericGuard() const;
    void KillGuard(GameObject& guard);
    // ---- end of defender roster ----

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void InitEnemySpawnDict();
    Task WaveController();
    void StartWave();
    void GrantMinerRerolls();
    void ResetMeleeGuards();
    int ChooseEnemyToSpawn();
    void SpawnEnemy(int enemyToSpawn, float yLocation);
    void SelectPerk();
    void GameOver();
    void CountFortDamage(int damage);
    void SetTimeScale(float scale);

    // --- Player profile at game over: adds the run to the all-time statistics and checks the
    // quests; returns the hero this run unlocked, if any. Then, once saved, the unlock or tip
    // banner.
    std::optional<std::string_view> RecordRunInProfile();
    void ShowRunOutcome(std::optional<std::string_view> unlocked);
    FinishedRun FinishedRunTotals() const;
    // "runFinished" with the run's numbers, after the profile and before the panel opens.
    void RecordRunAnalytics();
    // The chosen hero's code, "ib" while none was ever chosen.
    std::string StoredHeroCode() const;

    float enemyIncrease = 1.08f;
    int upgradeEveryXWaves = 4;
    int nextWaveUpgrade = 5;
    int EnemiesSpawnedThisWave = 0;
    bool spawningEnemies = true;
    std::map<std::string, float, std::less<>> ScoreMultipliers;
    // Two hits can arrive in the step the fort falls; the run must be counted once.
    bool gameOverStarted = false;
};

}  // namespace fg
