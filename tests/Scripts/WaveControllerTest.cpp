/*
 * Runs a GameManager inside a simulated World and checks how its waves progress, then checks the
 * spawn table functions on their own. The fixture's enemy templates and hooks log each spawn,
 * announcement and perk phase with its game time. Tests step frames until a logged event appears
 * and compare the gaps between times. The two switches on the fixture act after each frame, so a
 * test must set them before it starts waiting. The table tests need no world: they predict each
 * random choice with a second generator in the same state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/MeleeGuard.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/WaveController.h"
#include "platform/util/Random.h"

namespace fg {
namespace {

// Events show up only when a frame runs, so upper time bounds allow one or two of these on top of
// the nominal delay, and kSlack absorbs rounding in the clock.
constexpr double kFrame = 1.0 / 60.0;
constexpr double kSlack = 1e-4;

// The test's stand-in for an enemy kind: only marks which template it came from.
class FieldEnemy : public Component {
  public:
    explicit FieldEnemy(int kind) : kind(kind) {}
    int kind;
};

// Filled in while the enemy is being built, so wave and healthMultiplier are the controller's
// values at that moment and not something read back from the enemy.
struct Spawn {
    int kind;
    int wave;
    double time;
    Vec3 position;
    std::string name;
    float healthMultiplier;
};

// Logged from the newWave hook, with AdditionalEnemiesPerWave as it stands when the wave is
// announced.
struct Announcement {
    int wave;
    double time;
    int additionalEnemies;
};

// A run controller with six small enemy templates, a log of what the wave sequence does, and
// switches for a player who clears the field and confirms perks at once.
class WaveSequenceTest : public ::testing::Test {
  protected:
    World world{11};
    GameManager* gm = nullptr;
    std::vector<Spawn> spawns;
    std::vector<Announcement> announcements;
    // Game times at which the perk panel was opened, one for each cleared wave.
    std::vector<double> perkPhases;
    // Removes every enemy right after the frame that spawned it, so a wave lasts only as long as
    // its spawning does.
    bool clearFieldEachFrame = false;
    bool confirmPerkAtOnce = false;

    void SetUp() override {
        Template run{"GameManager", [this](GameObject& o) {
                         // Instantiate runs this callback, which sets gm, so the pointer is usable
                         // once SetUp returns.
                         gm = &o.AddComponent<GameManager>();
                         for (int kind = 0; kind < 6; ++kind) {
                             gm->waves.enemyTypes.push_back(EnemyKind(kind));
                         }
                         gm->hooks.newWave = [this](int wave) {
                             announcements.push_back(
                                 {wave, world.time().time, gm->waves.AdditionalEnemiesPerWave});
                         };
                         // The perk panel brings the time scale back to 1.
                         gm->hooks.openPerks = [this] {
                             perkPhases.push_back(world.time().time);
                             world.time().timeScale = 1;
                         };
                     }};
        world.Instantiate(run, {});
    }

    // The callback reads gm when an enemy is spawned, not when the template is made, so each
    // record carries the wave then in progress.
    Template EnemyKind(int kind) {
        return {"Kind" + std::to_string(kind), [this, kind](GameObject& o) {
                    o.AddComponent<FieldEnemy>(kind);
                    spawns.push_back({kind, gm->WaveNumber, world.time().time, o.position(),
                                      o.name(), gm->waves.enemyBaseIncrease});
                }};
    }

    void RemoveAllEnemies() {
        // Walks a copy, because RemoveEnemy changes the controller's own list during the loop.
        auto enemies = gm->currentEnemies;
        for (auto& enemy : enemies) {
            gm->RemoveEnemy(enemy.get());
            world.Destroy(*enemy);
        }
    }

    void Frame() {
        world.RunFrames(1);
        if (clearFieldEachFrame) {
            RemoveAllEnemies();
        }
        // A pause alone is not enough: a test may pause the run itself, and before the first perk
        // phase there is nothing to confirm.
        if (confirmPerkAtOnce && gm->paused && !perkPhases.empty()) {
            gm->StartNextWave();
        }
    }

    // Steps frames until `done` holds; false if it did not within `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 600) {
        // The limit counts game time, so it ends the loop only while the world's clock advances.
        // The condition is tested before the limit, so an event seen in the last frame still
        // counts as success.
        const double end = world.time().time + seconds;
        while (!done()) {
            if (world.time().time > end) {
                return false;
            }
            Frame();
        }
        return true;
    }
    void RunFor(double seconds) {
        const double end = world.time().time + seconds;
        // The extra second keeps RunUntil's limit behind the target time, so the wait ends by
        // reaching the target.
        RunUntil([&] { return world.time().time >= end; }, seconds + 1);
    }
};

// The enemy count is the announced additional number plus the wave number: wave 1 has 4 + 1 = 5,
// wave 16 has 38 + 16 = 54. rarestKind is the highest template index that the wave may draw.
struct WaveCase {
    int wave;
    int additional;
    int enemies;
    int rarestKind;
};

TEST_F(WaveSequenceTest, WavesGrowInSizeKindsAndHealth) {
    clearFieldEachFrame = true;
    confirmPerkAtOnce = true;
    // The 17th announcement proves that wave 16 is over, so the log holds 16 full waves and 16
    // perk phases, and no spawn of wave 17 yet.
    ASSERT_TRUE(RunUntil([&] { return announcements.size() == 17; }, 3000));

    std::map<int, int> rarestSoFar;
    const WaveCase cases[] = {
        {1, 4, 5, 0},    {2, 4, 6, 0},    {3, 5, 8, 0},    {4, 6, 10, 1},
        {5, 7, 12, 1},   {6, 9, 15, 1},   {7, 11, 18, 2},  {8, 13, 21, 2},
        {9, 15, 24, 2},  {10, 17, 27, 3}, {11, 20, 31, 3}, {12, 23, 35, 3},
        {13, 26, 39, 4}, {14, 30, 44, 4}, {15, 34, 49, 4}, {16, 38, 54, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("wave " + std::to_string(c.wave));
        EXPECT_EQ(announcements[c.wave - 1].wave, c.wave);
        EXPECT_EQ(announcements[c.wave - 1].additionalEnemies, c.additional);
        int count = 0;
        int rarest = 0;
        for (const Spawn& s : spawns) {
            if (s.wave == c.wave) {
                ++count;
                rarest = std::max(rarest, s.kind);
            }
        }
        EXPECT_EQ(count, c.enemies);
        // Draws are random, so a single wave may miss its rarest kind; it must only never exceed
        // it.
        EXPECT_LE(rarest, c.rarestKind);
        // Waves with the same limit share one entry, so the kind may turn up in any of them: kind
        // 1 in wave 4, 5 or 6, for example. Kind 5 has wave 16 alone, with its 54 enemies.
        rarestSoFar[c.rarestKind] = std::max(rarestSoFar[c.rarestKind], rarest);
    }
    // Each new kind does turn up once its waves allow it.
    for (auto [allowed, seen] : rarestSoFar) {
        EXPECT_EQ(seen, allowed);
    }
    EXPECT_EQ(perkPhases.size(), 16u);

    // The health multiplier steps on waves 5, 9, 12 and 14, then on every wave.
    std::map<int, float> multiplier;
    for (const Spawn& s : spawns) {
        // Later spawns overwrite earlier ones, which leaves the value of each wave's last enemy.
        multiplier[s.wave] = s.healthMultiplier;
    }
    const std::map<int, float> expected{{1, 1.0f},   {4, 1.0f},   {5, 1.08f},  {8, 1.08f},
                                        {9, 1.20f},  {11, 1.20f}, {12, 1.37f}, {13, 1.37f},
                                        {14, 1.60f}, {15, 1.92f}, {16, 2.36f}};
    for (auto [wave, value] : expected) {
        EXPECT_NEAR(multiplier[wave], value, 0.005f) << "wave " << wave;
    }
    for (int wave = 2; wave <= 16; ++wave) {
        // Exact comparison is right here: a multiplier that was not touched stays the same float.
        // This also covers the waves that the table above leaves out, such as 6 and 7.
        bool stepped = multiplier[wave] != multiplier[wave - 1];
        bool stepWave = wave == 5 || wave == 9 || wave == 12 || wave >= 14;
        EXPECT_EQ(stepped, stepWave) << "wave " << wave;
    }

    for (const Spawn& s : spawns) {
        // All enemies start in one column left of the field and differ only in height. The name
        // must equal the template's name, with nothing appended.
        EXPECT_EQ(s.position.x, -11.5f);
        EXPECT_GE(s.position.y, 3.1f);
        EXPECT_LE(s.position.y, 4.8f);
        EXPECT_EQ(s.name, "Kind" + std::to_string(s.kind));
    }
}

TEST_F(WaveSequenceTest, OneWaveFromAnnouncementToTheNext) {
    ASSERT_TRUE(RunUntil([&] { return announcements.size() == 1; }));
    // The first announcement comes one second into the run, the first enemy three seconds after
    // that.
    EXPECT_GE(announcements[0].time, 1.0);
    EXPECT_LE(announcements[0].time, 1.0 + 2 * kFrame + kSlack);

    ASSERT_TRUE(RunUntil([&] { return spawns.size() == 5; }));
    EXPECT_GE(spawns[0].time - announcements[0].time, 3.0 - kSlack);
    EXPECT_LE(spawns[0].time - announcements[0].time, 3.0 + kFrame + kSlack);
    for (std::size_t i = 1; i < spawns.size(); ++i) {
        double gap = spawns[i].time - spawns[i - 1].time;
        // Wave 1 draws its gaps between 0.9 and 2.9 seconds, the bounds SpawnIntervalBounds gives
        // for it.
        EXPECT_GE(gap, 0.9 - kSlack);
        EXPECT_LE(gap, 2.9 + kFrame + kSlack);
    }

    // The wave waits for every enemy, also after all five are out.
    RunFor(10);
    EXPECT_EQ(spawns.size(), 5u);
    EXPECT_TRUE(perkPhases.empty());
    // A copy keeps the indices steady while kills shorten the controller's list. The loop stops
    // one short, so a single enemy still holds the wave open.
    auto enemies = gm->currentEnemies;
    for (std::size_t i = 0; i + 1 < enemies.size(); ++i) {
        gm->KillEnemy(*enemies[i], "ChampionDamage");
    }
    RunFor(5);
    EXPECT_TRUE(perkPhases.empty());

    const double lastGone = world.time().time;
    // The last enemy leaves through the message instead of KillEnemy, and it must end the wave
    // just the same.
    gm->gameObject().SendMessage("RemoveEnemy", enemies.back().get());
    ASSERT_TRUE(RunUntil([&] { return !perkPhases.empty(); }));
    EXPECT_LE(perkPhases[0] - lastGone, 1.0 + kFrame + kSlack);
    EXPECT_TRUE(gm->paused);
    // Four kills and one removal by message make five, so both ways of leaving count. The next
    // announcement sets the count back to 0.
    EXPECT_EQ(gm->EnemiesKilledThisWave, 5);

    // Nothing moves on while the player chooses.
    RunFor(20);
    EXPECT_EQ(announcements.size(), 1u);
    const double confirmed = world.time().time;
    gm->StartNextWave();
    ASSERT_TRUE(RunUntil([&] { return announcements.size() == 2; }));
    // The next wave is announced between 1.0 and 1.1 seconds after the confirmation, plus up to
    // two frames.
    EXPECT_GE(announcements[1].time - confirmed, 1.0);
    EXPECT_LE(announcements[1].time - confirmed, 1.1 + 2 * kFrame + kSlack);
    EXPECT_EQ(gm->EnemiesKilledThisWave, 0);
}

TEST_F(WaveSequenceTest, MeleeGuardsStandAgainOnlyAfterThePerkIsConfirmed) {
    std::vector<MeleeGuard*> guards;
    for (const char* name : {"Tank", "Attacker"}) {
        GameObject& o = world.CreateObject(name);
        guards.push_back(&o.AddComponent<MeleeGuard>());
        gm->roster.group(DefenderGroup::Melee).emplace_back(o);
    }
    // One guard is knocked out and goes inactive; the other keeps 100 - 30 = 70 health. That
    // covers both reviving and healing.
    guards[0]->TakeDamage(500);
    guards[1]->TakeDamage(30);
    clearFieldEachFrame = true;
    ASSERT_TRUE(RunUntil([&] { return !perkPhases.empty(); }));
    // confirmPerkAtOnce stays off, so the perk phase is still open after this second and neither
    // guard may have recovered.
    RunFor(1);
    EXPECT_FALSE(guards[0]->gameObject().activeSelf());
    EXPECT_EQ(guards[1]->currentHealth, 70);

    gm->StartNextWave();
    // Recovery has to come within 0.2 seconds of the confirmation, well before the next wave is
    // announced.
    RunFor(0.2);
    for (MeleeGuard* guard : guards) {
        EXPECT_TRUE(guard->gameObject().activeSelf()) << guard->gameObject().name();
        EXPECT_EQ(guard->currentHealth, guard->maxHealth) << guard->gameObject().name();
    }
}

// The payment is the number of miners times the first miner's level: 2 x 3 = 6 rerolls, and none
// without miners.
struct MinerCase {
    int miners;
    int level;
    int rerolls;
};

TEST_F(WaveSequenceTest, MinersPayTheirLevelsAtEachClear) {
    int rerollsAtPerkPhase = -1;
    auto openPerks = gm->hooks.openPerks;
    // Rerolls are read inside the hook, as the panel opens, because Frame confirms the perk before
    // RunUntil can look. The payment must therefore be made before openPerks is called. The
    // original hook still runs, since it records the phase and restores the time scale.
    gm->hooks.openPerks = [&] {
        rerollsAtPerkPhase = gm->Rerolls;
        openPerks();
    };
    clearFieldEachFrame = true;
    confirmPerkAtOnce = true;

    const MinerCase cases[] = {{0, 5, 0}, {2, 3, 6}, {1, 2, 2}};
    for (const auto& c : cases) {
        // Only the roster is emptied; miners from earlier cases are not destroyed here. The last
        // case expects 1 x 2 = 2, so the roster alone decides who pays.
        gm->roster.group(DefenderGroup::Miners).clear();
        for (int i = 0; i < c.miners; ++i) {
            GameObject& o = world.CreateObject("Miner");
            // Later miners' own levels are not read: the first one speaks for all.
            o.AddComponent<Miner>().Level = i == 0 ? c.level : 1;
            gm->roster.group(DefenderGroup::Miners).emplace_back(o);
        }
        // Starting from zero makes the value at the next perk phase the payment of a single clear.
        gm->Rerolls = 0;
        const std::size_t phases = perkPhases.size();
        ASSERT_TRUE(RunUntil([&] { return perkPhases.size() == phases + 1; }));
        EXPECT_EQ(rerollsAtPerkPhase, c.rerolls) << c.miners << " miners of level " << c.level;
    }
}

TEST_F(WaveSequenceTest, PauseHoldsTheNextSpawn) {
    ASSERT_TRUE(RunUntil([&] { return spawns.size() == 2; }));
    gm->paused = true;
    // Ten seconds outlast the longest gap of wave 1, 2.9 seconds, so without the pause a third
    // enemy would have appeared.
    RunFor(10);
    EXPECT_EQ(spawns.size(), 2u);

    const double released = world.time().time;
    gm->paused = false;
    ASSERT_TRUE(RunUntil([&] { return spawns.size() == 3; }));
    // The gap ran out during the pause, so the spawn follows almost at once and no new gap is
    // waited for.
    EXPECT_LE(spawns[2].time - released, 0.05 + 2 * kFrame + kSlack);
}

TEST_F(WaveSequenceTest, RandomEnemyIsOnlyOneThatHasEnteredTheField) {
    EXPECT_EQ(gm->GetRandomEnemy(), nullptr);

    GameObject& entered = world.CreateObject("entered");
    // The field begins just right of x = -8: -7.99 is in, while -8 itself is still out.
    entered.SetPosition({-7.99f, 4, 0});
    GameObject& edge = world.CreateObject("edge");
    edge.SetPosition({-8, 4, 0});
    GameObject& outside = world.CreateObject("outside");
    outside.SetPosition({-11.5f, 4, 0});
    gm->currentEnemies = {ObjectRef(entered), ObjectRef(edge), ObjectRef(outside)};

    int hits = 0;
    for (int attempt = 0; attempt < 300; ++attempt) {
        // A copy of the world's generator foretells the draw without advancing the original.
        Random twin = world.random();
        int drawn = twin.Range(0, 3);
        GameObject* picked = gm->GetRandomEnemy();
        // One draw and no second try: a draw off the field gives none.
        EXPECT_EQ(picked, drawn == 0 ? &entered : nullptr);
        hits += picked != nullptr ? 1 : 0;
    }
    // Both outcomes must occur, or the comparison above would have tested only one of them.
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 300);
}

struct DrawCase {
    SpawnWeights weights;
    int draw;
    // Empty when the draw lies at or beyond the sum of the weights.
    std::optional<int> index;
};

TEST(SpawnTable, DrawsWalkTheRunningWeights) {
    // The running sums are 7 and 10, so draws 0 to 6 give kind 0, draws 7 to 9 give kind 1, and 10
    // gives none. For the second table they are 40, 70, 95 and 100.
    const SpawnWeights early{{0, 7}, {1, 3}};
    const SpawnWeights middle{{0, 40}, {1, 30}, {2, 25}, {3, 5}};
    const DrawCase cases[] = {
        {early, 0, 0},   {early, 6, 0},   {early, 7, 1},     {early, 9, 1},   {early, 10, {}},
        {middle, 39, 0}, {middle, 40, 1}, {middle, 69, 1},   {middle, 70, 2}, {middle, 94, 2},
        {middle, 95, 3}, {middle, 99, 3}, {{{0, 0}}, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnemyIndexForDraw(c.weights, c.draw), c.index) << "draw " << c.draw;
    }
}

TEST(SpawnTable, HoldsWaves1To24WithGrowingRosters) {
    const EnemySpawnTable table = BuildEnemySpawnTable();
    ASSERT_EQ(table.size(), 24u);
    for (const auto& [wave, weights] : table) {
        int total = 0;
        for (const auto& entry : weights) {
            total += entry.second;
        }
        int expectedTotal = wave <= 3 ? 1 : (wave <= 9 ? 10 : 100);
        // A kind is added every third wave: wave 4 has (4 + 2) / 3 = 2 and wave 15 has 17 / 3 = 5
        // in whole numbers. From wave 16 on there are six.
        int expectedKinds = wave <= 3 ? 1 : (wave <= 15 ? (wave + 2) / 3 : 6);
        EXPECT_EQ(total, expectedTotal) << "wave " << wave;
        EXPECT_EQ(static_cast<int>(weights.size()), expectedKinds) << "wave " << wave;
        EXPECT_EQ(weights.rbegin()->first, expectedKinds - 1) << "wave " << wave;
    }
}

TEST(SpawnTable, ChoiceUsesTheWaveOrTheLastFullEntryOrFallsBackToUniform) {
    const EnemySpawnTable table = BuildEnemySpawnTable();
    EnemySpawnTable zeroWeights = table;
    // The entry exists but its weights sum to 0, so no draw can hit it and the choice has to be
    // uniform.
    zeroWeights[3] = {{0, 0}};

    struct Choice {
        const EnemySpawnTable* table;
        int wave;
        int total;  // of the entry in use; 0 for the uniform fallback
        const SpawnWeights* weights;
    };
    // Waves outside 1 to 24 use the entry of wave 23, not that of 24. The pointers lead into the
    // two tables above, which must stay unchanged while the cases are in use.
    const Choice choices[] = {
        {&table, 5, 10, &table.at(5)},     {&table, 11, 100, &table.at(11)},
        {&table, 25, 100, &table.at(23)},  {&table, 0, 100, &table.at(23)},
        {&table, 400, 100, &table.at(23)}, {&zeroWeights, 3, 0, nullptr},
    };
    for (const auto& c : choices) {
        std::map<int, int> seen;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            Random random(seed);
            Random twin(seed);
            // The draw stays below the total, so the optional always holds an index here. Equal
            // seeds make the twin's first draw match the one inside ChooseEnemyIndex.
            int expected = c.weights ? *EnemyIndexForDraw(*c.weights, twin.Range(0, c.total))
                                     : twin.Range(0, 6);
            int chosen = ChooseEnemyIndex(*c.table, c.wave, 6, random);
            EXPECT_EQ(chosen, expected) << "wave " << c.wave << " seed " << seed;
            ++seen[chosen];
        }
        // 400 seeds are enough for each kind of the entry to appear, even the rare ones.
        int kinds = c.weights ? static_cast<int>(c.weights->size()) : 6;
        EXPECT_EQ(static_cast<int>(seen.size()), kinds) << "wave " << c.wave;
    }
}

TEST(SpawnTable, SpawnIntervalsShrinkToTheirFloors) {
    struct IntervalCase {
        int wave;
        float lower;
        float upper;
    };
    // Until the floors, the bounds are 1 - wave / 10 and 3 - wave / 10: wave 8 gives 0.2 and 2.2,
    // wave 26 gives 0.4 above.
    const IntervalCase cases[] = {
        {1, 0.9f, 2.9f},  {8, 0.2f, 2.2f},
        {9, 0.1f, 2.1f},  // 1 - 0.9 falls just below 0.1: the floor
        {26, 0.1f, 0.4f}, {27, 0.1f, 0.3f},
        {60, 0.1f, 0.3f},
    };
    for (const auto& c : cases) {
        auto [lower, upper] = SpawnIntervalBounds(c.wave);
        EXPECT_NEAR(lower, c.lower, 1e-6f) << "wave " << c.wave;
        EXPECT_NEAR(upper, c.upper, 1e-6f) << "wave " << c.wave;
    }
    // Exact equality tells the floor itself from a computed value that is merely close, and the
    // wave before must still lie above it.
    EXPECT_EQ(SpawnIntervalBounds(9).first, 0.1f);
    EXPECT_GT(SpawnIntervalBounds(8).first, 0.1f);
    EXPECT_EQ(SpawnIntervalBounds(27).second, 0.3f);
    EXPECT_GT(SpawnIntervalBounds(26).second, 0.3f);
}

}  // namespace
}  // namespace fg
