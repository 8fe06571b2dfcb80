/*
 * Checks the thrower and its rocks, both together and apart. A thrower walks into range, starts
 * its attack and releases a rock from its hand after a delay; other tests launch rocks directly to
 * study flight, strikes and fading. The rock template reads the fixture's push, direction and mass
 * whenever a rock is made, so a test must set them before launching. With the default push of 0 a
 * rock hangs where it was released, which lets its starting point be read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Enemies/EnemyProjectile.h"
#include "Scripts/Enemies/Imposter.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"

namespace fg {
namespace {

// Rocks that fly where they are pushed: no gravity unless a test asks for it.
class RangedEnemyTest : public testing::EnemyFixture {
  protected:
    float rockPush = 0;
    Vec2 rockDirection{1, 1.5f};
    float rockMass = 1;
    // The world keeps the template and this is a reference to it, so throwers can hold its
    // address. The closure captures the fixture and not the present values, which is why later
    // changes to the fields above reach new rocks.
    const Template& rock = world.AddSceneTemplate(
        {"Rock", [this](GameObject& o) {
             o.SetTag("enemy_projectile");
             o.AddComponent<SpriteRenderer>("rock.svg");
             auto& body = o.AddComponent<Rigidbody>();
             body.bodyType = BodyType::Dynamic;
             body.gravityScale = 0;
             body.mass = rockMass;
             auto& circle = o.AddComponent<CircleCollider>();
             circle.radius = 0.1f;
             auto& logic = o.AddComponent<EnemyProjectile>();
             logic.speed = rockPush;
             logic.direction = rockDirection;
             logic.postCollisionSprite = {"smashed.svg", {0.5f, 0.3f}, {0.5f, 0.2f}};
         }});

    Imposter& Thrower(Vec2 at, float range) {
        Imposter& imposter =
            Spawn<Imposter>(at, "skeletons/imposter.json", [this, range](GameObject& o, auto& e) {
                // Equal limits leave the range draw a single possible result.
                e.minRange = e.maxRange = range;
                e.projectileTemplate = &rock;
                GameObject& hand = o.world().CreateObject("Hand", &o);
                hand.SetLocalPosition({0.8f, 0.7f, 0});
                e.projectileSpawner = hand;
            });
        // The first activation draws range and speed, so the speed is fixed only after it.
        Frames(1);
        imposter.speed = 0.05f;
        return imposter;
    }

    // Finds rocks by tag, so it sees those released by throwers as well as those launched
    // directly.
    std::vector<EnemyProjectile*> AllRocks() {
        std::vector<EnemyProjectile*> rocks;
        for (GameObject* o : world.FindAllWithTag("enemy_projectile")) {
            rocks.push_back(o->GetComponent<EnemyProjectile>());
        }
        return rocks;
    }

    // A launch at clock 0 would count as none.
    EnemyProjectile& Launch(Vec2 at, int damage) {
        Frames(1);
        GameObject& o = world.Instantiate(rock, {at.x, at.y, 0});
        o.SendMessage("Launch", damage);
        return *o.GetComponent<EnemyProjectile>();
    }
};

TEST_F(RangedEnemyTest, ThrowerStopsAtItsRangeAndThrowsEverySecondFromItsHand) {
    AddGuard();  // the guard wall does not stop it
    Imposter& imposter = Thrower({1, 4}, 3);
    EXPECT_EQ(imposter.range, 3);
    Seconds(0.9f);
    float x = imposter.gameObject().position().x;
    // From x 1 it walks until the fort's front is closer than 3, so past 2.5, and stops within one
    // move of 0.05.
    EXPECT_GT(x, kFortX - 3);
    EXPECT_LT(x, kFortX - 3 + 0.06f);

    // The first throw starts at 1 s; its rock leaves the hand 0.75 s later.
    ASSERT_TRUE(RunUntil([&] { return Animation(imposter) == "attack"; }, 1));
    float started = world.time().Now();
    ASSERT_TRUE(RunUntil([&] { return !AllRocks().empty(); }, 1));
    EXPECT_NEAR(world.time().Now() - started, 0.75f, 0.02f);
    EnemyProjectile& thrown = *AllRocks()[0];
    EXPECT_EQ(&thrown.gameObject(), imposter.currentProjectile.get());
    EXPECT_EQ(thrown.damage, 4);
    // The hand sits 0.8 ahead of the thrower and 0.7 above its y of 4. The rock has neither push
    // nor gravity, so it is still exactly there.
    EXPECT_FLOAT_EQ(thrown.gameObject().position().x, x + 0.8f);
    EXPECT_FLOAT_EQ(thrown.gameObject().position().y, 4.7f);

    Seconds(2.5f);
    // Throws start at 1, 2 and 3 s and their rocks leave at 1.75, 2.75 and 3.75 s. It is now about
    // 4.25 s, so the fourth is not out yet.
    EXPECT_EQ(AllRocks().size(), 3u);
    EXPECT_EQ(imposter.gameObject().position().x, x);
}

TEST_F(RangedEnemyTest, ThrowStartedBeforeDeathStillLeavesButNotFromARemovedThrower) {
    // With a range of 5 it may throw from x 0.5 onwards, so at x 3 it attacks without walking.
    Imposter& dying = Thrower({3, 4}, 5);
    ASSERT_TRUE(RunUntil([&] { return Animation(dying) == "attack"; }, 2));
    Hit(dying, 100);
    // Longer than the 0.75 s between the start of a throw and its release.
    Seconds(1);
    EXPECT_EQ(AllRocks().size(), 1u);

    Imposter& leaving = Thrower({3, 5}, 5);
    ASSERT_TRUE(RunUntil([&] { return Animation(leaving) == "attack"; }, 2));
    leaving.Remove();
    Seconds(1);
    // Still only the dead thrower's rock; removal cancelled the throw that was under way.
    EXPECT_EQ(AllRocks().size(), 1u);
}

TEST_F(RangedEnemyTest, HitThrowerIsStunnedAndAPushedBackOneWalksBackToItsRange) {
    Imposter& imposter = Thrower({2, 4}, 3);
    Seconds(0.5f);
    float x = imposter.gameObject().position().x;
    Hit(imposter, 1);
    // Read with no frame in between: the stun begins while the hit is handled, and the same goes
    // for the push below.
    EXPECT_EQ(Animation(imposter), "stunned");
    EXPECT_TRUE(imposter.isStunned);
    ASSERT_TRUE(RunUntil([&] { return !imposter.isStunned; }, 1));

    imposter.gameObject().SendMessage("PushBack");
    EXPECT_EQ(Animation(imposter), "stunned");
    Seconds(2);
    // Two seconds cover both the stun and the walk back. It may stop one move away from its old
    // place.
    EXPECT_NEAR(imposter.gameObject().position().x, x, 0.06f);
}

TEST_F(RangedEnemyTest, LaunchIsOnePushAlongTheNormalisedDirection) {
    rockPush = 100;
    rockMass = 2;
    EnemyProjectile& thrown = Launch({-5, 4}, 3);
    EXPECT_EQ(thrown.damage, 3);
    EXPECT_FLOAT_EQ(thrown.startTime, world.time().Now());
    // Half a second is 25 physics steps. A push repeated at each of them would give far more than
    // the speed of a single one.
    Seconds(0.5f);
    // 100 over a mass of 2 for one 0.02 s step: 1 unit a second.
    Vec2 v = thrown.gameObject().GetComponent<Rigidbody>()->velocity();
    // The direction (1, 1.5) has length sqrt(3.25), about 1.803, so the speed of 1 splits into
    // about 0.555 and 0.832. Unnormalised it would be 1 and 1.5.
    EXPECT_NEAR(v.x, 1 / std::sqrt(3.25f), 1e-4f);
    EXPECT_NEAR(v.y, 1.5f / std::sqrt(3.25f), 1e-4f);
}

// One row: how many guards stand, what the fort loses and how many blows the guards take between
// them.
struct StrikeCase {
    int guards;
    int fortDamage;
    int guardBlows;
};

TEST_F(RangedEnemyTest, RockStrikesTheGuardWallOnlyWhileGuardsStandAndStillFliesOn) {
    const StrikeCase cases[] = {
        {0, 5, 0},  // passes the wall
        {1, 5, 1},  // strikes a guard at the wall, then the fort
    };
    // 250 over a mass of 1 for one 0.02 s step gives the 5.
    rockPush = 250;  // 5 units a second straight at the fort
    rockDirection = {1, 0};
    for (const StrikeCase& c : cases) {
        // Both rows share one world, so the fort's health and the list of guards are reset before
        // each.
        run->FortHealth = 100;
        run->roster.group(DefenderGroup::Melee).clear();
        std::vector<testing::GuardProbe*> guards;
        for (int i = 0; i < c.guards; ++i) {
            guards.push_back(&AddGuard());
        }
        EnemyProjectile& thrown = Launch({2.5f, 4}, 5);
        // The fort is 3 units away, 0.6 s of flight, so even a rock that met the wall has time to
        // arrive.
        Seconds(1.5f);
        EXPECT_EQ(run->FortHealth, 100 - c.fortDamage) << c.guards;
        int blows = 0;
        for (auto* g : guards) {
            blows += static_cast<int>(g->blows.size());
        }
        EXPECT_EQ(blows, c.guardBlows) << c.guards;
        EXPECT_TRUE(thrown.hasCollided);
        auto* sprite = thrown.gameObject().GetComponent<SpriteRenderer>();
        EXPECT_EQ(sprite->picture(), "smashed.svg");
        EXPECT_EQ(sprite->size(), (Vec2{0.5f, 0.3f}));
        EXPECT_LT(sprite->opacity(), 1);
        // Destroyed and stepped once, so that the old rock is gone before the next row launches
        // its own.
        world.Destroy(thrown.gameObject());
        Frames(1);
    }
}

TEST_F(RangedEnemyTest, StruckRockFadesAndIsGoneEightSecondsAfterLaunch) {
    rockPush = 250;
    rockDirection = {1, 0};
    EnemyProjectile& thrown = Launch({4.9f, 4}, 1);
    // The rock and its sprite cannot be read after removal, so its end is watched through this
    // reference.
    ObjectRef rockObject(&thrown.gameObject());
    auto* sprite = thrown.gameObject().GetComponent<SpriteRenderer>();
    ASSERT_TRUE(RunUntil([&] { return thrown.hasCollided; }, 1));
    float opacity = sprite->opacity();
    Frames(6);  // five fixed steps, give or take the one in progress
    // A struck rock loses 0.015 of opacity in a fixed step. Six frames are 0.1 s, or five steps,
    // and the tolerance covers one more or less.
    EXPECT_NEAR(sprite->opacity(), opacity - 5 * 0.015f, 0.016f);
    // About 6.7 s after launch, so still there; the next wait takes it past 8 s.
    Seconds(6.5f);
    EXPECT_TRUE(rockObject);
    Seconds(1.5f);
    EXPECT_FALSE(rockObject);
}

TEST_F(RangedEnemyTest, RocksAtTheWallPickAmongTheStandingGuards) {
    rockPush = 250;
    rockDirection = {1, 0};
    testing::GuardProbe& first = AddGuard();
    testing::GuardProbe& second = AddGuard();
    testing::GuardProbe& downed = AddGuard();
    // Switched off but still on the roster, so the choice itself must skip it.
    downed.gameObject().SetActive(false);
    for (int i = 0; i < 20; ++i) {
        Launch({3.0f, 4}, 1);
        // The wall is 0.25 units from the rock's edge, 0.05 s of flight, so each rock has struck
        // before the next launch.
        Frames(12);
    }
    // One blow for each rock: neither guard is struck twice by the same one.
    EXPECT_EQ(first.blows.size() + second.blows.size(), 20u);
    // The choice is random, so the split is only required to give both guards at least four.
    EXPECT_GT(first.blows.size(), 3u);
    EXPECT_GT(second.blows.size(), 3u);
    EXPECT_TRUE(downed.blows.empty());
}

}  // namespace
}  // namespace fg
