/*
 * Checks the text and the bar that the heads-up display counters derive from the run controller's
 * fields. All counters sit on one object, and each gets only the label or slider it writes to. A
 * test changes fields on `run`, plays a single frame through Frame() and reads the widgets, so a
 * value must arrive within that frame.
 */
#include <gtest/gtest.h>

#include "Scripts/GameManager.h"
#include "Scripts/UI/Game/Coins.h"
#include "Scripts/UI/Game/CoinsLegacy.h"
#include "Scripts/UI/Game/Health.h"
#include "Scripts/UI/Game/PlayerHealthBar.h"
#include "Scripts/UI/Game/Score.h"
#include "Scripts/UI/Game/WaveCount.h"
#include "Scripts/UI/Game/WaveMinionCount.h"
#include "platform/core/World.h"
#include "tests/support/RunControllerScope.h"

namespace fg {
namespace {

// Every heads-up display counter over one run controller. The controller's object is inactive,
// so it keeps its initial values and its wave sequence never starts: each test sets the fields.
class HudCountersTest : public ::testing::Test {
  protected:
    World world;
    // Made inactive before the controller is added on the next line; the other order would add it
    // to an active object.
    GameObject& runObject = MakeInactive(world.CreateObject("GameManager"));
    GameManager& run = runObject.AddComponent<GameManager>();
    // The counters are never handed `run` directly, so this scope has to be in place before the
    // first frame.
    test::RunControllerScope controlled{run};
    GameObject& hud = world.CreateObject("MainUI");

    Label& scoreText = Add<Label>("Score");
    RichLabel& coinsText = Add<RichLabel>("Coins");
    Label& legacyCoinsText = Add<Label>("CoinsLegacy");
    Label& healthText = Add<Label>("Health");
    Slider& healthBar = Add<Slider>("HealthBar");
    Label& waveCountText = Add<Label>("WaveCount");
    Label& minionCountText = Add<Label>("MinionCount");

    void SetUp() override {
        auto& score = hud.AddComponent<Score>();
        score.ScoreText = &scoreText;
        auto& coins = hud.AddComponent<Coins>();
        coins.CoinsText = &coinsText;
        auto& legacy = hud.AddComponent<CoinsLegacy>();
        legacy.CoinsText = &legacyCoinsText;
        auto& health = hud.AddComponent<Health>();
        health.Amount = &healthText;
        auto& bar = hud.AddComponent<PlayerHealthBar>();
        bar.Health = &healthBar;
        auto& waveCount = hud.AddComponent<WaveCount>();
        waveCount.WaveCountText = &waveCountText;
        auto& minions = hud.AddComponent<WaveMinionCount>();
        minions.MinionCount = &minionCountText;
    }

    static GameObject& MakeInactive(GameObject& o) {
        // Returns its argument so that it can be used inside a member initialiser.
        o.SetActive(false);
        return o;
    }
    template <class T>
    T& Add(const char* name) {
        // The widgets above are created through this helper, so `world` and `hud` must stay
        // declared before them.
        return world.CreateObject(name, &hud).AddComponent<T>();
    }
    void Frame() { world.RunFrames(1); }
};

// Both coin labels show the rerolls. The legacy one pads to two digits, so 7 reads "07", but it
// does not cut longer numbers: 123 stays "123".
TEST_F(HudCountersTest, ScoreAndRerollsInPlainAndTwoDigitForms) {
    struct Case {
        int rerolls;
        const char* coins;
        const char* legacy;
        int score;
        const char* scoreText;
    };
    const Case cases[] = {{0, "0", "00", 0, "0"},
                          {7, "7", "07", 7000, "7000"},
                          {10, "10", "10", -10, "-10"},
                          {123, "123", "123", 123456789, "123456789"}};
    for (const Case& c : cases) {
        run.Rerolls = c.rerolls;
        run.Score = c.score;
        Frame();
        EXPECT_EQ(coinsText.text, c.coins);
        EXPECT_EQ(legacyCoinsText.text, c.legacy);
        EXPECT_EQ(scoreText.text, c.scoreText);
    }
}

// The text cuts off the fraction while the bar divides the exact values: 180.9 of 250 reads
// "180/250" but fills the bar to 0.7236. Health of -0.5 reads "0" without a minus sign, and 120 of
// 100 keeps its text while the bar stops at 1.
TEST_F(HudCountersTest, HealthReadsWholeNumbersTruncatedTowardZero) {
    struct Case {
        float health;
        float maxHealth;
        const char* text;
        float bar;
    };
    const Case cases[] = {
        {180.9f, 250, "180/250", 180.9f / 250},
        {250, 250.99f, "250/250", 250 / 250.99f},
        {-3.7f, 100, "-3/100", 0},  // the bar clamps, the text does not
        {-0.5f, 100, "0/100", 0},
        {0, 100, "0/100", 0},
        {120, 100, "120/100", 1},
    };
    for (const Case& c : cases) {
        run.FortHealth = c.health;
        run.MaxFortHealth = c.maxHealth;
        Frame();
        EXPECT_EQ(healthText.text, c.text) << c.health;
        EXPECT_FLOAT_EQ(healthBar.value(), c.bar) << c.health;
    }
}

// Enemies left are the wave number plus 4, minus those killed this wave. Wave 1 therefore starts
// at 5, and five kills bring it to 0.
TEST_F(HudCountersTest, WaveCountersShowTheEnemiesLeftAndTheMinionCountWaitsForTheFirstWave) {
    Frame();
    EXPECT_EQ(waveCountText.text, "4");  // 0 + 4 - 0 before any wave
    EXPECT_EQ(minionCountText.text, "");

    run.WaveNumber = 1;
    // Indexed by the number of kills, so it needs one entry for each value from 0 to 5.
    const char* left[] = {"5", "4", "3", "2", "1", "0"};
    for (int removed = 0; removed <= 5; ++removed) {
        run.EnemiesKilledThisWave = removed;
        Frame();
        EXPECT_EQ(waveCountText.text, left[removed]);
        EXPECT_EQ(minionCountText.text, left[removed]);
    }
}

}  // namespace
}  // namespace fg
