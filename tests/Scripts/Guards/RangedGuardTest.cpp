/*
 * Tests what ranged guards send to their shots and when they fire. Each guard made by Ranged gets
 * a template whose objects carry a ShotRecorder, and the fixture collects those recorders in
 * firing order. The guard configures a new shot through messages, so the recorder can check their
 * order as well as their values. Timing is read from the moment each recorder was created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;

// Stands in for a shot: keeps what the guard told it, in order.
class ShotRecorder : public Component {
  public:
    ShotRecorder() {
        // The handlers are registered in the constructor, so they are in place before a guard can
        // send the new shot anything.
        HandleMessage("SetDamage", &ShotRecorder::SetDamage);
        HandleMessage("SetEnemy", &ShotRecorder::SetEnemy);
        HandleMessage("SetSlow", &ShotRecorder::SetSlow);
        HandleMessage("SetBleed", &ShotRecorder::SetBleed);
    }
    std::vector<std::string> messages;
    float damage = 0;
    // Not owned; the tests only compare its address.
    GameObject* enemy = nullptr;
    float slow = 0;
    int bleed = 0;
    double firedAt = 0;

  protected:
    void OnCreated() override { firedAt = time().time; }

  private:
    void SetDamage(float d) {
        messages.push_back("SetDamage");
        damage = d;
    }
    void SetEnemy(GameObject* e) {
        messages.push_back("SetEnemy");
        enemy = e;
    }
    void SetSlow(float s) {
        messages.push_back("SetSlow");
        slow = s;
    }
    void SetBleed(int b) {
        messages.push_back("SetBleed");
        bleed = b;
    }
};

class RangedGuardTest : public GuardWorld {
  protected:
    Template shot{"Shot",
                  [this](GameObject& o) { shots.push_back(&o.AddComponent<ShotRecorder>()); }};
    // The recorders belong to their objects in the world; clearing this list forgets them without
    // destroying them.
    std::vector<ShotRecorder*> shots;

    template <class G>
    G& Ranged(std::function<void(G&)> configure = {}) {
        return Make<G>(
            [this, configure](G& g) {
                g.projectileTemplate = &shot;
                GameObject& hand = g.world().CreateObject("Hand", &g.gameObject());
                // With the guard at (7, 5), this offset puts new shots at (6.5, 6), the position
                // the first test expects.
                hand.SetLocalPosition({-0.5f, 1, 0});
                g.projectileSpawner = hand;
                if (configure) {
                    configure(g);
                }
            },
            {7, 5, 0});
    }
};

// A gunner's ultimate adds 5 bleed per level and a stomper's slows by a further 0.15 per level.
// The cleric's ultimate buff adds 5 bleed and 0.15 slow to both kinds. So the buffed gunner has
// bleed 1 + 5 + 5 = 11, and the buffed stomper a speed factor of 1 - 0.15 - 0.15 = 0.7. Rage at
// fort health 40 turns damage 5 into 5 x 1.6 = 8.
struct ShotCase {
    const char* what;
    bool stomper;
    int bleed;
    float slow;
    int ultimateLevel;
    bool clericUltimateBuff;
    float fortHealth;  // with rage unlocked below 100
    float damage;
    int expectedBleed;
    float expectedSlow;
    float expectedDamage;
};

TEST_F(RangedGuardTest, ShotsCarryRageDamageBleedSlowAndTheKindsUltimate) {
    const ShotCase cases[] = {
        {"plain gunner", false, 0, 0, 0, false, 100, 5, 0, 1, 5},
        {"gunner ultimate 2", false, 0, 0, 2, false, 100, 5, 10, 1, 5},
        {"gunner with bleed and buff", false, 1, 0, 1, true, 100, 5, 11, 0.85f, 5},
        {"stomper ultimate 3", true, 0, 0, 3, false, 100, 5, 0, 0.55f, 5},
        {"buffed stomper ultimate 1", true, 0, 0, 1, true, 100, 5, 5, 0.7f, 5},
        {"gunner in rage at 40", false, 0, 0, 0, false, 40, 5, 0, 1, 8},
    };
    AddEnemy({-2, 4, 0});
    for (const auto& c : cases) {
        gm->rageUnlocked = c.fortHealth < 100;
        gm->FortHealth = c.fortHealth;
        // Taking the base class lets one function configure both kinds of guard.
        auto configure = [&c](BaseRangedGuard& g) {
            g.bleed = c.bleed;
            g.slow = c.slow;
            g.damage = c.damage;
            g.ultimateLevel = c.ultimateLevel;
        };
        BaseRangedGuard* guard = nullptr;
        if (c.stomper) {
            guard = &Ranged<StomperGuard>(configure);
        } else {
            guard = &Ranged<SnowballThrower>(configure);
        }
        if (c.clericUltimateBuff) {
            guard->Buff(100, true);
        }
        // Drops the earlier cases' shots, so that index 0 is this guard's first. A buffed guard
        // may fire more than once in the time that follows.
        shots.clear();
        RunFor(1.05f);
        ASSERT_FALSE(shots.empty()) << c.what;
        const ShotRecorder& s = *shots[0];
        // The last message repeats the slow or the bleed with the ultimate included, and is sent
        // even at ultimate level 0. The recorder overwrites its value, so the final one counts.
        const std::vector<std::string> order{"SetDamage", "SetEnemy", "SetSlow", "SetBleed",
                                             c.stomper ? "SetSlow" : "SetBleed"};
        EXPECT_EQ(s.messages, order) << c.what;
        EXPECT_EQ(s.bleed, c.expectedBleed) << c.what;
        EXPECT_FLOAT_EQ(s.slow, c.expectedSlow) << c.what;
        EXPECT_FLOAT_EQ(s.damage, c.expectedDamage) << c.what;
        EXPECT_EQ(guard->damage, c.damage) << c.what << ": rage never changes the stored damage";
        EXPECT_EQ(s.gameObject().position(), (Vec3{6.5f, 6, 0})) << c.what;
        world.DestroyImmediate(guard->gameObject());
    }
}

TEST_F(RangedGuardTest, FiresAtItsIntervalHalvedWhileBuffedOnlyAtEnemiesOnTheField) {
    auto& guard = Ranged<SnowballThrower>();
    auto& enemy = AddEnemy({-9, 4, 0});
    RunFor(3);
    EXPECT_TRUE(shots.empty()) << "x -9 has not yet entered the field";
    EXPECT_EQ(Playing(guard), "idle");

    // The interval has long passed: the first step with an eligible enemy fires.
    enemy.gameObject().SetPosition({-7.9f, 4, 0});
    Steps(1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->enemy, &enemy.gameObject());
    EXPECT_EQ(Playing(guard), "attack");

    // Two intervals of one second, with a little extra so that the second shot isn't missed by
    // rounding.
    RunFor(2.01f);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[1]->firedAt - shots[0]->firedAt, 1.0, 1e-4);
    EXPECT_NEAR(shots[2]->firedAt - shots[1]->firedAt, 1.0, 1e-4);

    // The buff covers the next second, in which the shots at index 3 and 4 fall half a second
    // apart.
    guard.Buff(1, false);
    RunFor(1.0f);
    ASSERT_GE(shots.size(), 5u);
    EXPECT_NEAR(shots[4]->firedAt - shots[3]->firedAt, 0.5, 1e-4);

    gm->paused = true;
    const std::size_t fired = shots.size();
    RunFor(3);
    EXPECT_EQ(shots.size(), fired);
}

}  // namespace
}  // namespace fg
