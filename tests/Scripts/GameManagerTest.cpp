/*
 * Checks the run controller by driving it directly or through messages and comparing what it kept
 * and what it called. A fixture gives each test a fresh world and controller, whose hooks append
 * to two shared lists: one for outward calls, one for fort skins. The tests cover kills and their
 * pay, fort damage, repair and upgrades, the end of a run with its saving and reporting, pausing,
 * and the run clock. Many depend on order, so they compare the whole list of calls rather than
 * single entries.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/Enemies/BaseEnemy.h"
#include "Scripts/GameManager.h"
#include "Scripts/UI/Leaderboard.h"
#include "platform/online/Analytics.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ProfileTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlaceholderEnemyKinds.h"

namespace fg {
namespace {

// A run controller whose every outward call is written to a log, with the phase it saw.
class GameManagerTest : public ::testing::Test {
  protected:
    // Must stay above the controller: members are initialised in declaration order, and the next
    // line already creates an object in this world.
    World world;
    GameManager& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    std::vector<std::string> log;
    std::vector<std::string> skins;
    int worth = 10;

    void SetUp() override {
        // Pause flag and time scale are read when the hook fires, not when it is installed, so
        // each entry shows the state the call really saw. The cast drops fractions: a time scale
        // of 0.5 would be logged as x0.
        auto phase = [this](const std::string& what) {
            log.push_back(what + (gm.paused ? " paused" : " playing") + " x" +
                          std::to_string(static_cast<int>(world.time().timeScale)));
        };
        // These hooks copy the helper, because it is a local of SetUp and a reference to it would
        // dangle once SetUp returns.
        gm.hooks.openPerks = [=] { phase("openPerks"); };
        gm.hooks.openMain = [=] { phase("openMain"); };
        gm.hooks.panBehindWall = [=] { phase("panBehindWall"); };
        gm.hooks.panToGame = [=] { phase("panToGame"); };
        gm.hooks.openGameOver = [=](int score) { phase("openGameOver " + std::to_string(score)); };
        gm.hooks.playFortAnimation = [this](const std::string& name, bool loop) {
            log.push_back("animation " + name + (loop ? " loop" : " once"));
        };
        gm.hooks.playFortHitSound = [this] { log.push_back("fortHitSound"); };
        // Skins go to a list of their own, so the expected call logs stay free of them; their
        // order relative to the other calls is not checked.
        gm.hooks.setFortSkin = [this](const std::string& skin) { skins.push_back(skin); };
    }

    // Puts the enemy on the field by hand, as a spawn would have to. It takes the fixture's worth
    // at the moment of the call, so a test that changes the worth must do so first.
    GameObject& AddEnemy(const char* name = "Enemy") {
        GameObject& enemy = world.CreateObject(name);
        enemy.AddComponent<BaseEnemy>().worth = worth;
        gm.currentEnemies.emplace_back(enemy);
        return enemy;
    }
};

TEST_F(GameManagerTest, CreationTakesTheSceneValuesAndPublishesTheController) {
    EXPECT_EQ(GameManager::control, &gm);
    EXPECT_EQ(world.time().targetFrameRate, 60);

    // Scene values set inside a template are in place before the created step.
    Template scene{"Run", [](GameObject& o) { o.AddComponent<GameManager>().MaxFortHealth = 150; }};
    // The controller's created step runs in here and copies the maximum of 150 into the current
    // health, which is why the template has to set the maximum and not the test afterwards.
    GameObject& other = world.Instantiate(scene, {});
    auto* second = other.GetComponent<GameManager>();
    EXPECT_EQ(GameManager::control, second);
    EXPECT_EQ(second->FortHealth, 150.0f);
    EXPECT_EQ(second->waves.enemySpawnDict.size(), 24u);

    // The most recent controller owns the static pointer. Destroying it leaves null, not the first
    // controller, although that one is still alive.
    world.DestroyImmediate(other);
    EXPECT_EQ(GameManager::control, nullptr);
}

struct RewardCase {
    const char* cause;
    int rewardForWorth10;
    int rewardForWorth5;
};

// Rewards are rounded to a whole number with ties going to the even neighbour. A multiplier of
// 0.75 turns worth 10 into 7.5 and pays 8, while 0.9 turns worth 5 into 4.5 and pays 4.
TEST_F(GameManagerTest, KillPaysWorthTimesTheMultiplierOfTheCause) {
    const RewardCase cases[] = {
        {"ChampionDamage", 10, 5},
        {"PoisonDamage", 2, 1},  // 2.5 -> 2, 1.25 -> 1
        {"GuardDamage", 8, 4},   // 7.5 -> 8, 3.75 -> 4
        {"ChampionWithPoisonApplied", 8, 4},
        {"GuardWithPoisonApplied", 7, 4},   // 3.5 -> 4
        {"ChampionWithSlowApplied", 9, 4},  // 4.5 -> 4
        {"GuardWithSlowApplied", 7, 4},
        {"Explosion", 4, 2},
        {"Enraged", 0, 0},
    };
    for (const auto& c : cases) {
        for (auto [w, expected] : {std::pair{10, c.rewardForWorth10}, {5, c.rewardForWorth5}}) {
            worth = w;
            // The score starts again for each kill so that the check sees one reward alone. The
            // kill counters are left running: nine causes times two worths give the 18 expected
            // below.
            gm.Score = 0;
            gm.KillEnemy(AddEnemy(), c.cause);
            EXPECT_EQ(gm.Score, expected) << c.cause << " worth " << w;
        }
    }
    // Every kill counts, the enraged ones too.
    EXPECT_EQ(gm.stats.TotalKills, 18);
    EXPECT_EQ(gm.EnemiesKilledThisWave, 18);
    EXPECT_TRUE(gm.currentEnemies.empty());
}

TEST_F(GameManagerTest, KillAndDepartureLeaveTheFieldAndCountForTheWave) {
    GameObject& a = AddEnemy("a");
    GameObject& b = AddEnemy("b");
    GameObject& c = AddEnemy("c");

    // Killing the middle one shows that the right entry leaves the list and that the others keep
    // their order.
    gm.KillEnemy(b, "ChampionDamage");
    ASSERT_EQ(gm.currentEnemies.size(), 2u);
    EXPECT_TRUE(gm.currentEnemies[0].Is(&a));
    EXPECT_TRUE(gm.currentEnemies[1].Is(&c));

    // A departing enemy earns nothing and is no kill.
    gm.gameObject().SendMessage("RemoveEnemy", &c);
    EXPECT_EQ(gm.currentEnemies.size(), 1u);
    EXPECT_EQ(gm.Score, 10);
    EXPECT_EQ(gm.stats.TotalKills, 1);
    // One kill plus one departure: both bring the wave closer to its end, but only the kill shows
    // in the score and in the total kills.
    EXPECT_EQ(gm.EnemiesKilledThisWave, 2);

    // Already credited: still one more gone from the wave.
    gm.RemoveEnemy(&b);
    EXPECT_EQ(gm.EnemiesKilledThisWave, 3);
    EXPECT_EQ(gm.currentEnemies.size(), 1u);

    // A cause outside the table pays nothing but still lets the wave clear.
    test::LogCapture messages;
    // Causes are matched with their exact case, so the lowercase spelling is unknown. The kill
    // itself still counts, taking the total from 1 to 2 while the score stays at 10.
    gm.KillEnemy(a, "championdamage");
    EXPECT_EQ(
        messages.Messages(),
        std::vector<std::string>{"unknown cause of death \"championdamage\" for \"a\"; no score"});
    EXPECT_TRUE(gm.currentEnemies.empty());
    EXPECT_EQ(gm.Score, 10);
    EXPECT_EQ(gm.stats.TotalKills, 2);
}

TEST_F(GameManagerTest, MessagesFeedTheRunStatistics) {
    GameObject& self = gm.gameObject();
    self.SendMessage("DealDamage", 2.5f);
    self.SendMessage("DealDamage", 4);  // whole numbers arrive as float
    self.SendMessage("ChampionHitEnemy");
    self.SendMessage("ChampionHitEnemy");
    EXPECT_EQ(gm.stats.TotalDamageDealt, 6.5f);
    EXPECT_EQ(gm.stats.TotalChampionHits, 2);
}

TEST_F(GameManagerTest, ConfirmPerkRaisesOnlyTheCounterOfItsRarity) {
    GameObject& self = gm.gameObject();
    // Sent as the enum here and as plain integers below; the same handler has to take both.
    self.SendMessage("ConfirmPerk", Types::PerkRarity::Legendary);
    EXPECT_EQ(gm.stats.LegendaryPerks, 1);
    EXPECT_EQ(gm.stats.CommonPerks + gm.stats.RarePerks + gm.stats.EpicPerks, 0);

    // 0, 1 and 2 land on common, rare and epic, with the repeated 2 making epic 2. The
    // out-of-range values must change no counter, which is why legendary is checked again at the
    // end.
    self.SendMessage("ConfirmPerk", 0);
    self.SendMessage("ConfirmPerk", 1);
    self.SendMessage("ConfirmPerk", 2);
    self.SendMessage("ConfirmPerk", 2);
    self.SendMessage("ConfirmPerk", 4);   // outside the four rarities
    self.SendMessage("ConfirmPerk", -1);  // likewise
    EXPECT_EQ(gm.stats.CommonPerks, 1);
    EXPECT_EQ(gm.stats.RarePerks, 1);
    EXPECT_EQ(gm.stats.EpicPerks, 2);
    EXPECT_EQ(gm.stats.LegendaryPerks, 1);
}

// One hit on a fort out of 100. The damage taken is what the fort really lost after halving and
// the minimum of one, not the size of the blow.
struct FortHitCase {
    const char* material;
    float health;
    int hit;
    float healthAfter;
    float damageTaken;
    const char* skin;
};

// A hit is first halved on metal, rounding ties to even, then raised to at least 1 and taken off
// the health; the share left picks the skin. Metal hit for 70 loses 35, and 65 of 100 is not above
// 0.66, so it shows metal2.
TEST_F(GameManagerTest, FortHitsCostAtLeastOneHalvedOnMetalAndSetTheSkin) {
    const FortHitCase cases[] = {
        {"wood", 100, 7, 93, 7, "wood1"},
        {"wood", 100, 33, 67, 33, "wood1"},
        {"wood", 100, 34, 66, 34, "wood2"},  // 66% is not above 0.66
        {"wood", 100, 66, 34, 66, "wood2"},
        {"wood", 100, 67, 33, 67, "wood3"},  // nor 33% above 0.33
        {"wood", 100, 0, 99, 1, "wood1"},
        {"wood", 100, -5, 99, 1, "wood1"},
        {"metal", 100, 1, 99, 1, "metal1"},  // half of 1 rounds to 0: still 1
        {"metal", 100, 2, 99, 1, "metal1"},
        {"metal", 100, 3, 98, 2, "metal1"},  // 1.5 -> 2
        {"metal", 100, 5, 98, 2, "metal1"},  // 2.5 -> 2
        {"metal", 100, 70, 65, 35, "metal2"},
    };
    for (const auto& c : cases) {
        gm.FortMaterial = c.material;
        // One controller serves all the cases, so health, counter and both lists are put back
        // before each hit. No case may reach zero health, since a finished run would ignore the
        // hits after it.
        gm.FortHealth = c.health;
        gm.stats.TotalDamageTaken = 0;
        skins.clear();
        log.clear();
        gm.TakeDamage(c.hit);
        SCOPED_TRACE(std::string(c.material) + " hit " + std::to_string(c.hit));
        EXPECT_EQ(gm.FortHealth, c.healthAfter);
        EXPECT_EQ(gm.stats.TotalDamageTaken, c.damageTaken);
        EXPECT_EQ(skins, std::vector<std::string>{c.skin});
        EXPECT_EQ(log, (std::vector<std::string>{"animation attacked once", "fortHitSound"}));
        EXPECT_FALSE(gm.paused);
    }
}

TEST_F(GameManagerTest, FatalHitsEndTheRunOnceInOrder) {
    gm.Score = 1234;
    gm.FortHealth = 5;
    // The blow is bigger than the health left: health stops at 0, yet the full 8 counts as damage
    // taken, not just the 5 that remained.
    gm.TakeDamage(8);
    // A second blow in the same step, after the fort already fell: it shows, but counts nothing.
    gm.TakeDamage(8);

    EXPECT_EQ(gm.FortHealth, 0.0f);
    EXPECT_EQ(gm.stats.TotalDamageTaken, 8.0f);
    EXPECT_TRUE(gm.paused);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    // The panel opens inside the first hit, with the run already paused and time stopped, and
    // before that hit's animation and sound. The second hit adds only animation and sound, so the
    // panel opens once.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "openGameOver 1234 paused x0",
                       "animation attacked once",
                       "fortHitSound",
                       "animation attacked once",
                       "fortHitSound",
                   }));
    EXPECT_EQ(skins, (std::vector<std::string>{"wood3", "wood3"}));
}

TEST_F(GameManagerTest, NothingCountsOnceTheFortHasFallen) {
    GameObject& enemy = AddEnemy();
    auto& script = *enemy.GetComponent<BaseEnemy>();
    // Low enough that the blow of 50 further down would kill the enemy if it still counted.
    script.currentHealth = 5;
    gm.Score = 100;
    gm.FortHealth = 1;
    gm.TakeDamage(1);
    ASSERT_TRUE(gm.isGameOver());
    // Reads the live values at every call. Casting them all to float lets one vector comparison
    // cover the whole run, so a new counter that must freeze at game over belongs in this list.
    auto numbers = [&] {
        return std::vector<float>{static_cast<float>(gm.Score),
                                  static_cast<float>(gm.stats.TotalKills),
                                  static_cast<float>(gm.Rerolls),
                                  gm.stats.TotalDamageDealt,
                                  static_cast<float>(gm.stats.TotalChampionHits),
                                  static_cast<float>(gm.stats.TotalChampionThrows),
                                  gm.stats.TotalDamageTaken,
                                  gm.stats.TotalDamageRepaired,
                                  gm.FortHealth,
                                  gm.MaxFortHealth};
    };
    // Taken after the fall, because the fatal hit itself changes health and damage taken.
    const std::vector<float> before = numbers();

    // Everything that reaches the run in the frame of the fall, after it.
    script.TakeDamage({50, "ChampionDamage"});
    gm.KillEnemy(enemy, "ChampionDamage");
    gm.gameObject().SendMessage("DealDamage", 3.0f);
    gm.gameObject().SendMessage("ChampionHitEnemy");
    gm.CountThrow();
    gm.TakeDamage(4);
    // The fort is at 0 and has plenty of room for a repair, so the refusal comes from the finished
    // run alone.
    EXPECT_FALSE(gm.RepairFort(10, true));

    EXPECT_EQ(script.currentHealth, 5.0f);
    EXPECT_EQ(numbers(), before);
    // Even the direct kill leaves the enemy on the field once the run is over.
    EXPECT_EQ(gm.currentEnemies.size(), 1u);
}

// Hands every analytics event to `seen` while alive.
class RecordedEvents : public analytics::Service {
  public:
    using Seen = std::function<void(std::string_view name, const analytics::Parameters&)>;
    explicit RecordedEvents(Seen seen) : seen_(std::move(seen)) {}
    void Start(const analytics::InitializationOptions&) override {}
    void Record(std::string_view name, analytics::Parameters parameters) override {
        seen_(name, parameters);
    }

  private:
    Seen seen_;
    // Declared last so that the callback is in place before the service is installed, and so that
    // the service is uninstalled before the callback is destroyed.
    analytics::ScopedService installed_{*this};
};

TEST_F(GameManagerTest, GameOverReportsTheRunOpensThePanelThenHandsTheBoardScoreAndHero) {
    PreferenceStore prefs = PreferenceStore::OpenInMemory();
    world.services().prefs = &prefs;
    auto& board = world.CreateObject("Leaderboard").AddComponent<Leaderboard>();
    // Replaces the submission with a log entry, which places it in order among the other calls.
    board.submitScore = [this](std::int64_t score, const std::string& name,
                               const std::string& hero) {
        log.push_back("submit " + std::to_string(score) + " " + name + " " + hero);
    };
    gm._Leaderboard = &board;
    analytics::Parameters sent;
    RecordedEvents events([&](std::string_view name, const analytics::Parameters& parameters) {
        // Written in the same form as the fixture's hook entries, so that the event can be
        // compared with them in one list.
        log.push_back(std::string(name) + (gm.paused ? " paused" : " playing") + " x" +
                      std::to_string(static_cast<int>(world.time().timeScale)));
        sent = parameters;
    });
    GameObject& guard = world.CreateObject("Guard");
    // The groups hold 2 + 1 + 1 + 1 entries, which gives the 5 guards in the report. Entries are
    // counted, not distinct objects: the same guard fills every place.
    gm.roster.group(DefenderGroup::Melee) = {ObjectRef(guard), ObjectRef(guard)};
    gm.roster.group(DefenderGroup::Ranged) = {ObjectRef(guard)};
    gm.roster.group(DefenderGroup::Miners) = {ObjectRef(guard)};
    gm.roster.group(DefenderGroup::Carpenters) = {ObjectRef(guard)};
    gm.Score = 800;
    gm.WaveNumber = 3;
    gm.stats.GameTimeSeconds = 95.7f;
    gm.stats.CommonPerks = 5;
    gm.stats.RarePerks = 3;
    gm.stats.EpicPerks = 2;
    gm.stats.LegendaryPerks = 1;
    gm.FortHealth = 1;
    gm.TakeDamage(5);

    // The event is sent first, then the panel opens, then the score goes to the board, all of it
    // within the fatal hit and before its animation and sound.
    EXPECT_EQ(log, (std::vector<std::string>{"runFinished paused x0", "openGameOver 800 paused x0",
                                             "submit 800 tuv ib", "animation attacked once",
                                             "fortHitSound"}));
    // The fallen wave and the whole seconds; no hero was ever chosen, so the base hero.
    EXPECT_EQ(sent, (analytics::Parameters{{"score", 800},
                                           {"waveNumber", 3},
                                           {"lengthOfRun", 95},
                                           {"guardsSummoned", 5},
                                           {"commonPerks", 5},
                                           {"rarePerks", 3},
                                           {"epicPerks", 2},
                                           {"legendaryPerks", 1},
                                           {"selectedHero", "ib"},
                                           {"gameVersion", "1.0.0"}}));
    EXPECT_EQ(Leaderboard::ReadLocalRows(prefs)[0].score, 800);
}

// The run's totals and its row in the local list are saved together or not at all: a write of
// the list that fails takes the totals with it, and no banner announces what was not saved.
TEST_F(GameManagerTest, AFailedScoreRowDiscardsTheWholeGameOverSave) {
    std::string pattern = (std::filesystem::temp_directory_path() / "floeguard-gm-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so the path may be built from it
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    {
        // A store on disk, because the trigger below is added to its database file from outside.
        // It is opened first, since a trigger can only be created on a table that exists. The
        // enclosing block closes the store before the directory is removed.
        PreferenceStore prefs(dir);
        world.services().prefs = &prefs;
        // Refuses only new rows whose key starts like a high score. The other keys of the save
        // would be accepted, so if they are missing afterwards, it is because the batch was rolled
        // back.
        RunSql(dir / "profile.db",
               "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key LIKE 'FG_HiScore%' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        auto& board = world.CreateObject("Leaderboard").AddComponent<Leaderboard>();
        board.submitScore = [](std::int64_t, const std::string&, const std::string&) {};
        gm._Leaderboard = &board;
        gm.Score = 800;
        gm.FortHealth = 1;
        test::LogCapture messages;
        gm.TakeDamage(5);
        // One line for the whole save, however many keys it held.
        EXPECT_EQ(messages.Messages(),
                  std::vector<std::string>{"could not save preference 'FG_HiScore0': refused; the "
                                           "whole batch was discarded"});
        // The trigger never touches this key; its absence shows that the totals went down together
        // with the refused score row.
        EXPECT_FALSE(prefs.HasKey("FG_StatsTotalGames"));
        EXPECT_EQ(Leaderboard::ReadLocalRows(prefs)[0].score, 0);
        // The world belongs to the fixture and outlives this block, so its pointer is cleared
        // before the store goes away.
        world.services().prefs = nullptr;
    }
    std::filesystem::remove_all(dir);
}

struct RepairCase {
    float health;
    float maxHealth;
    int repair;
    bool ultimate;
    bool repaired;
    float healthAfter;
    float maxAfter;
    float counted;
};

// A repair is cut off at the maximum and counts only what it added: 95 plus 10 becomes 100 and
// counts 5, with or without the ultimate. Only a fort that is already full gains from the
// ultimate, growing to 110 of 110. Without it, a full fort refuses the repair and counts nothing.
TEST_F(GameManagerTest, RepairFillsUpAndWithTheUltimateRaisesTheMaximum) {
    const RepairCase cases[] = {
        {95, 100, 10, false, true, 100, 100, 5},  {95, 100, 10, true, true, 100, 100, 5},
        {50, 100, 10, false, true, 60, 100, 10},  {100, 100, 10, false, false, 100, 100, 0},
        {100, 100, 10, true, true, 110, 110, 10},
    };
    for (const auto& c : cases) {
        gm.FortHealth = c.health;
        gm.MaxFortHealth = c.maxHealth;
        gm.stats.TotalDamageRepaired = 0;
        SCOPED_TRACE(std::to_string(c.health) + (c.ultimate ? " with ultimate" : ""));
        EXPECT_EQ(gm.RepairFort(c.repair, c.ultimate), c.repaired);
        EXPECT_EQ(gm.FortHealth, c.healthAfter);
        EXPECT_EQ(gm.MaxFortHealth, c.maxAfter);
        EXPECT_EQ(gm.stats.TotalDamageRepaired, c.counted);
    }
    // The skin catches up only at the next hit, level-up or material change.
    EXPECT_TRUE(skins.empty());
}

TEST_F(GameManagerTest, LevelUpAddsFivePercentRoundedToMaximumAndHealth) {
    gm.FortHealth = 60;
    // Health gains the same amount as the maximum, not five percent of itself: 60 becomes 65 while
    // 100 becomes 105. The second step again adds 5 to both. 65 of 105 and 70 of 110 are both
    // about 0.62 to 0.64, hence wood2 twice.
    gm.LevelUpFort();
    EXPECT_EQ(gm.MaxFortHealth, 105.0f);
    EXPECT_EQ(gm.FortHealth, 65.0f);
    gm.LevelUpFort();  // 110.25 -> 110
    EXPECT_EQ(gm.MaxFortHealth, 110.0f);
    EXPECT_EQ(gm.FortHealth, 70.0f);
    EXPECT_EQ(skins, (std::vector<std::string>{"wood2", "wood2"}));
}

TEST_F(GameManagerTest, MetalUpgradeSwapsTheSkinAndHalvesLaterHits) {
    gm.FortHealth = 20;
    // The skin is chosen again from the current health: 20 of 100 is below 0.33, so the metal fort
    // starts at its third skin. The next hit of 10 then costs 5.
    gm.UpgradeFortMaterial();
    EXPECT_EQ(gm.FortMaterial, "metal");
    EXPECT_EQ(skins, std::vector<std::string>{"metal3"});
    gm.TakeDamage(10);
    EXPECT_EQ(gm.FortHealth, 15.0f);
}

TEST_F(GameManagerTest, RageRatioAndSpreadChances) {
    gm.FortHealth = 25;
    // The ratio is the share of health left, 25 of 100, so it falls as the fort is damaged.
    EXPECT_EQ(gm.RageMultiplier(), 0.25f);
    // Each upgrade adds 0.1, and the two chances grow separately. The comparison below is exact,
    // so three float additions have to end on the same value as the literal 0.3f.
    for (int i = 0; i < 3; ++i) {
        gm.UpgradePoisonExplosion();
    }
    gm.UpgradeFreezeExplosion();
    // The perks stop offering the spread at 0.3: the sum must hit it exactly.
    EXPECT_EQ(gm.poisonExplosionChance, 0.3f);
    EXPECT_EQ(gm.freezeExplosionChance, 0.1f);
}

TEST_F(GameManagerTest, HitSoundGoesThroughTheAudioConnection) {
    int played = 0;
    gm.hooks.playPlayerDamageSound = [&] { ++played; };
    gm.PlayPlayerDamageAudio();
    EXPECT_EQ(played, 1);
}

TEST_F(GameManagerTest, StartNextWaveShowsTheGameBeforeReleasingThePause) {
    // Puts the run into the state between waves by hand. Both log entries must still show it,
    // which proves that the pause is released only after the two calls.
    gm.paused = true;
    world.time().timeScale = 0;
    gm.StartNextWave();
    EXPECT_EQ(log, (std::vector<std::string>{"openMain paused x0", "panToGame paused x0"}));
    EXPECT_FALSE(gm.paused);
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(GameManagerTest, PauseAndUnpauseSetFlagAndTimeScale) {
    gm.Pause();
    EXPECT_TRUE(gm.paused);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    gm.Unpause();
    EXPECT_FALSE(gm.paused);
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(GameManagerTest, StartingWithFewerEnemyKindsThanTheSpawnTableNamesIsReported) {
    // Has to be in place before the first frame, because that is when the kinds are counted, not
    // when the controller is created.
    gm.waves.enemyTypes = {{"Only", [](GameObject&) {}}};
    test::LogCapture messages;
    world.RunFrames(1);
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"the run controller has 1 enemy templates but the spawn "
                                       "table names 6; later waves will fail to spawn the missing "
                                       "kinds"});
}

TEST_F(GameManagerTest, RunClockAdvancesOnlyWhilePlayingAtFullSpeed) {
    // Enough kinds for the spawn table, so that the run starts normally and without the report
    // checked above.
    gm.waves.enemyTypes = test::PlaceholderEnemyKinds();
    world.RunFrames(30);
    const float afterPlay = gm.stats.GameTimeSeconds;
    // Thirty frames at 60 a second make half a second. The tolerance allows for rounding in the
    // thirty additions; the later checks are exact because nothing may be added at all.
    EXPECT_NEAR(afterPlay, 0.5f, 1e-4f);

    // Only the flag is set here, so the flag must stop the clock on its own even though world time
    // keeps running.
    gm.paused = true;  // perk panel open: time scale 1
    world.RunFrames(30);
    EXPECT_EQ(gm.stats.GameTimeSeconds, afterPlay);

    gm.paused = false;
    // The clock needs a time scale of 1, not merely one above zero: at 0.5 it does not run at half
    // speed, it stands still.
    for (float scale : {0.0f, 0.5f}) {  // settings panel; any slowed time
        world.time().timeScale = scale;
        world.RunFrames(30);
        EXPECT_EQ(gm.stats.GameTimeSeconds, afterPlay) << "time scale " << scale;
    }
}

}  // namespace
}  // namespace fg
