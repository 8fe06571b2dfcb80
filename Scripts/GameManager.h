#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/GameConfig.h"
#include "Scripts/GameManagerHooks.h"
#include "Scripts/Guards/DefenderRoster.h"
#include "Scripts/ProfileProgress.h"
#include "Scripts/RunStatistics.h"
#include "Scripts/Types.h"
#include "Scripts/WaveSpawner.h"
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

    // The run's waves, and the toughness and size they have grown to.
    WaveSpawner waves{*this};
    // The defenders summoned in this run.
    DefenderRoster roster{*this};

    Ref<Collider> guardWall;
    bool paused = false;
    int Rerolls = 0;
    float FortHealth = 100;
    std::string FortMaterial = "wood";
    std::vector<ObjectRef> currentEnemies;
    int WaveNumber = 0;
    float MaxFortHealth = 100;
    int EnemiesKilledThisWave = 0;
    RunStatistics stats;
    int Score = 0;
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

    // Level-up and ultimate perks: the hero and the fort have their own; the defenders' go to
    // the roster.
    void LevelUpDefender(Types::Defenders defenderType, int levels);
    // Slows every current enemy by 0.8 once.
    void MinerUltimate();
    // Opens the perk phase between waves.
    void SelectPerk();

  protected:
    void OnCreated() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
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

    std::map<std::string, float, std::less<>> ScoreMultipliers;
    // Two hits can arrive in the step the fort falls; the run must be counted once.
    bool gameOverStarted = false;
};

}  // namespace fg
