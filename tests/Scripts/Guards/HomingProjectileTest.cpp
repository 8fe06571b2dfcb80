/*
 * Follows homing shots from launch to the end of their life: homing, losing the target, being
 * deflected, hitting and expiring. A test fires a shot by instantiating a template and sending it
 * messages, then steps the world and checks its position, its hits or whether it is gone. Damage
 * makes a round trip: the test enemy sends "DoDamage" to a touching object tagged "projectile",
 * and the shot answers with its messages to the enemy. The snowball tests use the same helpers and
 * pin where that shot behaves differently.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Guards/HomingProjectile.h"
#include "Scripts/Guards/HomingSnowball.h"
#include "tests/Scripts/Guards/GuardTestWorld.h"

namespace fg {
namespace {

using guardtest::GuardWorld;
using guardtest::TestEnemy;

class HomingShotTest : public GuardWorld {
  protected:
    int damageSounds = 0;

    void SetUp() override {
        GuardWorld::SetUp();
        gm->hooks.playPlayerDamageSound = [this] { ++damageSounds; };
    }

    template <class S>
    Template ShotTemplate(bool tracks = false) {
        return {"Shot", [tracks](GameObject& o) {
                    o.SetTag("projectile");
                    o.AddComponent<CircleCollider>().radius = 0.1f;
                    o.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
                    S& shot = o.AddComponent<S>();
                    // These two fields are set for HomingProjectile alone; fieldBottom is the
                    // height below which a deflected shot is removed.
                    if constexpr (std::is_same_v<S, HomingProjectile>) {
                        shot.shouldTrackEnemy = tracks;
                        shot.fieldBottom = -2;
                    }
                }};
    }

    // Fires like a ranged guard: damage 6, the target, slow 0.8, bleed 3.
    template <class S>
    S& Fire(GameObject* target, Vec3 from = {0, 4, 0}, bool tracks = false) {
        GameObject& o = world.Instantiate(ShotTemplate<S>(tracks), from);
        o.SendMessage("SetDamage", 6.0f);
        // The launch direction is already worked out when Fire returns, before any step. A null
        // target is allowed and ends the shot on the next step.
        o.SendMessage("SetEnemy", target);
        o.SendMessage("SetSlow", 0.8f);
        o.SendMessage("SetBleed", 3);
        return *o.GetComponent<S>();
    }

    static float Degrees(float radians) { return radians * 180 / 3.14159265f; }
};

TEST_F(HomingShotTest, HomesAtTenUnitsASecondAndDeliversOneGuardHit) {
    TestEnemy& enemy = AddEnemy({-4, 4, 0});
    HomingProjectile& shot = Fire<HomingProjectile>(&enemy.gameObject(), {0, 4, 0}, true);
    ObjectRef shotRef(shot.gameObject());
    EXPECT_EQ(shot.direction, (Vec3{-1, 0, 0}));
    EXPECT_FLOAT_EQ(shot.startTime, Now());

    Steps(1);
    // 10 units a second over a step of 0.02 s is 0.2 units.
    EXPECT_NEAR(shot.gameObject().position().x, -0.2f, 1e-5f);
    // Its art faces along -x, towards the target.
    EXPECT_NEAR(shot.gameObject().rotationZ(), 0, 1e-3f);

    // The target walks away upwards; the shot follows it.
    enemy.gameObject().SetPosition({-2, 6, 0});
    Steps(1);
    Vec3 p = shot.gameObject().position();
    // The step is still 0.2 long but now points upwards, so the direction is worked out afresh
    // from the target.
    EXPECT_NEAR((p - Vec3{-0.2f, 4, 0}).Length(), 0.2f, 1e-4f);
    EXPECT_GT(p.y, 4);

    RunFor(1);
    EXPECT_FALSE(shotRef);
    ASSERT_EQ(enemy.hits.size(), 1u);
    EXPECT_EQ(enemy.hits[0].damage, 6.0f);
    EXPECT_EQ(enemy.hits[0].causeOfDamage, "GuardDamage");
    EXPECT_EQ(enemy.log, (std::vector<std::string>{"TakeDamage", "AddBleed", "Slow"}));
    EXPECT_EQ(enemy.bleeds[0], 3);
    EXPECT_EQ(enemy.slows[0], 0.8f);
    EXPECT_EQ(damageSounds, 1);

    // A second contact before the shot is gone does nothing.
    HomingProjectile& again = Fire<HomingProjectile>(&enemy.gameObject());
    // No step runs between the two calls, so the shot still exists for the second. One earlier hit
    // plus one here makes 2.
    again.DoDamage(&enemy.gameObject());
    again.DoDamage(&enemy.gameObject());
    EXPECT_EQ(enemy.hits.size(), 2u);
}

TEST_F(HomingShotTest, LostTargetMeansStraightOnHittingWhateverItMeets) {
    TestEnemy& target = AddEnemy({-3, 1, 0});
    // The line from (3, 4) to the target at (-3, 1) drops 1 for every 2 to the left, so it passes
    // exactly through (-1, 2), where the bystander stands.
    TestEnemy& bystander = AddEnemy({-1, 2, 0}, true, 0.5f);
    HomingProjectile& shot = Fire<HomingProjectile>(&target.gameObject(), {3, 4, 0}, true);
    const Vec3 launch = shot.direction;
    Steps(1);
    gm->KillEnemy(target.gameObject(), "GuardDamage");

    Vec3 before = shot.gameObject().position();
    Steps(1);
    Vec3 moved = shot.gameObject().position() - before;
    // With its target lost the shot covers a sixth of its launch direction per step, about 0.167
    // units, instead of the 0.2 of homing.
    EXPECT_NEAR(moved.x, launch.x / 6, 1e-5f);
    EXPECT_NEAR(moved.y, launch.y / 6, 1e-5f);
    // The art faces -x, so the angle is that of the reversed direction: about 26.6 degrees here.
    EXPECT_NEAR(shot.gameObject().rotationZ(), Degrees(std::atan2(-launch.y, -launch.x)), 1e-3f);

    // Down and to the left, with the bystander in its path.
    RunFor(1);
    EXPECT_TRUE(target.hits.empty());
    EXPECT_EQ(bystander.hits.size(), 1u);
}

TEST_F(HomingShotTest, ExpiresTenSecondsAfterLaunchAndSpinsWhenNotTracking) {
    GameObject& gone = world.CreateObject("gone");
    gone.SetPosition({-50, 4, 0});
    HomingProjectile& shot = Fire<HomingProjectile>(&gone, {0, 4, 0}, false);
    ObjectRef shotRef(shot.gameObject());
    world.DestroyImmediate(gone);
    Steps(1);
    EXPECT_NEAR(shot.gameObject().localRotationZ(), 180 * kStep, 1e-4f);
    // Copied because the shot, and its startTime with it, is gone when the loop ends.
    const float launched = shot.startTime;
    while (shotRef && Now() - launched < 11) {
        Steps(1);
    }
    EXPECT_FALSE(shotRef);
    EXPECT_GE(Now() - launched, 10 - 1e-3f);
    EXPECT_LE(Now() - launched, 10 + kStep + 1e-3f);
}

TEST_F(HomingShotTest, NoTargetDestroysTheShotAtOnce) {
    HomingProjectile& shot = Fire<HomingProjectile>(nullptr);
    ObjectRef shotRef(shot.gameObject());
    Steps(1);
    EXPECT_FALSE(shotRef);
}

TEST_F(HomingShotTest, DeflectedShotIsLeftToPhysicsAndCanStillHit) {
    TestEnemy& target = AddEnemy({-6, 4, 0});
    HomingProjectile& shot = Fire<HomingProjectile>(&target.gameObject(), {0, 4, 0});
    ObjectRef shotRef(shot.gameObject());
    GameObject& armor = world.CreateObject("armor");
    armor.SetPosition({-0.5f, 3.5f, 0});
    shot.gameObject().SendMessage("Deflect", &armor);
    EXPECT_TRUE(shot.deflected);
    EXPECT_EQ(shot.gameObject().GetComponent<Rigidbody>()->bodyType, BodyType::Dynamic);

    Steps(2);
    const Vec3 p = shot.gameObject().position();
    EXPECT_GT(p.x, 0) << "pushed up and right, away from the armour, not towards the target";
    EXPECT_GT(p.y, 4);
    const float rotation = shot.gameObject().localRotationZ();
    Steps(1);
    EXPECT_EQ(shot.gameObject().localRotationZ(), rotation) << "no spin once deflected";

    // Whatever it flies into it can still strike.
    TestEnemy& ahead = AddEnemy(shot.gameObject().position() + Vec3{0.5f, 0.5f, 0}, true, 0.3f);
    RunFor(0.5f);
    EXPECT_EQ(ahead.hits.size(), 1u);
    EXPECT_FALSE(shotRef);
}

TEST_F(HomingShotTest, DeflectedShotOutlivesTheTimeLimitUntilItFallsOffTheField) {
    GameObject& target = world.CreateObject("far");
    target.SetPosition({-40, 4, 0});
    HomingProjectile& shot = Fire<HomingProjectile>(&target, {0, 4, 0});
    ObjectRef shotRef(shot.gameObject());
    GameObject& armor = world.CreateObject("armor");
    armor.SetPosition({-1, 4, 0});
    shot.Deflect(&armor);
    // Without gravity the shot stays up, and 11 s takes it past the 10 s limit that ends an
    // undeflected one. Gravity then pulls it below fieldBottom.
    shot.gameObject().GetComponent<Rigidbody>()->gravityScale = 0;
    RunFor(11);
    EXPECT_TRUE(shotRef);
    shot.gameObject().GetComponent<Rigidbody>()->gravityScale = 1;
    RunFor(5);
    EXPECT_FALSE(shotRef);
}

TEST_F(HomingShotTest, SnowballHomesOnADyingEnemyCarriesNoSlowAndIsOnlyNudged) {
    TestEnemy& enemy = AddEnemy({-4, 4, 0});
    HomingSnowball& shot = Fire<HomingSnowball>(&enemy.gameObject());
    gm->KillEnemy(enemy.gameObject(), "GuardDamage");
    GameObject& armor = world.CreateObject("armor");
    armor.SetPosition({1, 4, 0});
    // Deflect leaves a snowball on its course: the step is the same 0.2 towards the enemy,
    // although that enemy has been killed.
    shot.Deflect(&armor);
    Steps(1);
    EXPECT_NEAR(shot.gameObject().position().x, -0.2f, 1e-4f) << "still homing at 10 a second";

    RunFor(1);
    ASSERT_EQ(enemy.hits.size(), 1u);
    EXPECT_EQ(enemy.hits[0].damage, 6.0f);
    // Fire sent a slow of 0.8, but the snowball does not pass it on.
    EXPECT_EQ(enemy.log, (std::vector<std::string>{"TakeDamage", "AddBleed"}));
    EXPECT_EQ(damageSounds, 0);
}

TEST_F(HomingShotTest, SnowballFliesStraightOnOnceItsTargetIsDestroyed) {
    TestEnemy& enemy = AddEnemy({0, 7, 0});
    HomingSnowball& shot = Fire<HomingSnowball>(&enemy.gameObject(), {0, 4, 0});
    world.DestroyImmediate(enemy.gameObject());
    // Six steps of a sixth of a unit make 1, so y goes from 4 to 5; at homing speed it would be
    // 5.2.
    Steps(6);
    EXPECT_NEAR(shot.gameObject().position().y, 5, 1e-4f);
    EXPECT_EQ(shot.gameObject().position().x, 0);
}

}  // namespace
}  // namespace fg
