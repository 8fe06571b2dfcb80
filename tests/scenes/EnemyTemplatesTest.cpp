/*
 * Builds the enemy templates in a bare world, without the full gameplay scene, and checks what
 * they produce and how the enemies fight. The fixture supplies the game manager and guard wall,
 * then the tests spawn enemies by their index in the wave list and step the world until an outcome
 * or a time limit is reached. Outcomes are read from the fort's health, the enemies' health and
 * references that turn false once an object is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Enemies/BigBear.h"
#include "Scripts/Enemies/Bird.h"
#include "Scripts/Enemies/Boar.h"
#include "Scripts/Enemies/FrogBomber.h"
#include "Scripts/Enemies/Imposter.h"
#include "Scripts/Enemies/Wolf.h"
#include "Scripts/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GamePlayConfig.h"

namespace fg {
namespace {

class EnemyTemplatesTest : public ::testing::Test {
  protected:
    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    World world;
    GameManager* run = nullptr;

    EnemyTemplatesTest() {
        world.services().skeletons = &skeletons;
        run = &world.CreateObject("GameManager").AddComponent<GameManager>();
        // The manager is disabled before any frame runs; it is here for the state that the tests
        // and templates use, while the tests spawn the enemies themselves.
        run->SetEnabled(false);
        // The field's guard wall: a thin box tilted back into the field.
        Template wall{"GuardWall", [](GameObject& o) {
                          o.SetLocalRotationZ(GamePlayConfig::kGuardWallTilt);
                          o.AddComponent<BoxCollider>().size =
                              GamePlayConfig::kGuardWallColliderSize;
                      }};
        run->guardWall = world.Instantiate(wall, GamePlayConfig::kGuardWallColliderCenter)
                             .GetComponent<BoxCollider>();
        BuildEnemyTemplates(world, *run);
    }

    // `kind` is an index into the wave's enemy types, and at() throws if it is out of range. The
    // enemy is also entered in currentEnemies, which Instantiate alone is not relied on to do.
    GameObject& Spawn(int kind, Vec2 at) {
        GameObject& enemy = world.Instantiate(run->waves.enemyTypes.at(kind), {at.x, at.y, 0});
        run->currentEnemies.emplace_back(enemy);
        return enemy;
    }
    // The condition is tested before each frame and once more at the end, so one already met costs
    // no frame and one met by the last frame still counts. A limit of 10 seconds is 600 frames.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            world.Step(1.0f / 60);
        }
        return done();
    }
};

// A function template rather than a lambda per kind, so that its instances can sit in a table of
// plain function pointers.
template <class Kind>
bool Is(GameObject& o) {
    return o.GetComponent<Kind>() != nullptr;
}

TEST_F(EnemyTemplatesTest, SixKindsFromTheCommonestToTheRarest) {
    ASSERT_EQ(run->waves.enemyTypes.size(), 6u);
    const char* names[] = {"Boar", "Wolf", "Imposter", "BigBear", "FrogBomber", "Bird"};
    // Must keep the order of `names`, which is also the order of the wave's list. The other tests
    // rely on it when they spawn 0 for a boar, 2 for an imposter and 4 for a bomber.
    bool (*kinds[])(GameObject&) = {Is<Boar>,    Is<Wolf>,       Is<Imposter>,
                                    Is<BigBear>, Is<FrogBomber>, Is<Bird>};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(run->waves.enemyTypes[i].name, names[i]);
        GameObject& enemy = Spawn(i, {-11.5f, 4});
        EXPECT_TRUE(kinds[i](enemy)) << names[i];
        EXPECT_EQ(enemy.tag(), "enemy");
        auto* logic = enemy.GetComponent<BaseEnemy>();
        EXPECT_GT(logic->maxHealth, 0) << names[i];
        EXPECT_GT(logic->damage, 0) << names[i];
        EXPECT_GT(logic->worth, 0) << names[i];
        EXPECT_TRUE(logic->healthBar && logic->healthForeground && logic->poisonExplosion &&
                    logic->freezeExplosion && logic->CollectCoin)
            << names[i];
    }
    world.Step(1.0f / 60);
    GameObject* bear = world.FindByName("BigBear");
    ASSERT_NE(bear, nullptr);
    EXPECT_EQ(bear->GetComponent<SkeletonAnimation>()->skeleton().skinName(), "armored");
    // The fixture itself neither tags the wall nor creates a fort, so both have to come from the
    // code it calls.
    EXPECT_EQ(run->guardWall->gameObject().tag(), "GuardWall");
    ASSERT_NE(world.FindWithTag("fort"), nullptr);
}

TEST_F(EnemyTemplatesTest, BomberBlastsBeforeItsAttackOrDeathAnimationEnds) {
    // At the fort: strike, blast, removal.
    GameObject& attacker = Spawn(4, {4.5f, 3.5f});
    // The object is destroyed during the run, so its end is watched through a reference that turns
    // false, and its damage is read beforehand.
    ObjectRef attackerRef(&attacker);
    int damage = attacker.GetComponent<BaseEnemy>()->damage;
    ASSERT_TRUE(RunUntil([&] { return !attackerRef; }, 10));
    // The strike and the blast each cost the fort the full damage: with a damage of 10 it would
    // end at 80.
    EXPECT_EQ(run->FortHealth, 100.0f - static_cast<float>(2 * damage));

    // Killed in the field: the blast still goes off, before "down" ends.
    GameObject& dying = Spawn(4, {-5, 3.5f});
    GameObject& neighbour = Spawn(0, {-5.5f, 3.5f});
    world.Step(1.0f / 60);
    // Zeroed after the first frame, so that set-up done in that frame cannot overwrite it.
    // Standing still keeps the boar half a unit from the bomber when the blast goes off.
    dying.GetComponent<BaseEnemy>()->speed = 0;
    neighbour.GetComponent<BaseEnemy>()->speed = 0;
    ObjectRef dyingRef(&dying);
    auto* boar = neighbour.GetComponent<BaseEnemy>();
    float health = boar->currentHealth;
    dying.SendMessage("TakeDamage", TakeDamageArgs{100, "ChampionDamage"});
    ASSERT_TRUE(RunUntil([&] { return !dyingRef; }, 3));
    EXPECT_LT(boar->currentHealth, health);
}

// Stands in for a melee defender: counts the rocks that strike it.
class RockTarget : public Component {
  public:
    int blows = 0;
    RockTarget() { HandleMessage("TakeDamage", &RockTarget::TakeDamage); }
    void TakeDamage(int) { ++blows; }
};

struct ThrowCase {
    float range;
    float y;
    bool defender;
    // Whether its rock grazes the guard wall's top and strikes the defender on its way.
    bool strikesDefender;
};

// From every corner of the stopping band the rock comes down on the fort; those thrown from low
// in the walking band strike a melee defender at the wall first, when one stands there.
TEST_F(EnemyTemplatesTest, TheImpostersRockReachesTheFortAndLowThrowsStrikeADefender) {
    // A defender is struck only in the two low throws at y 3.1 with one present. From 4.8 the rock
    // passes over it, and in all eight cases the fort is still hit.
    const ThrowCase cases[] = {
        {5, 3.1f, false, false}, {5, 4.8f, false, false}, {6, 3.1f, false, false},
        {6, 4.8f, false, false}, {5, 3.1f, true, true},   {6, 3.1f, true, true},
        {5, 4.8f, true, false},  {6, 4.8f, true, false},
    };
    // This object gets no collider and no position here; a case brings it into play by listing it
    // in the melee group.
    GameObject& defender = world.CreateObject("Defender");
    RockTarget& target = defender.AddComponent<RockTarget>();
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "range " << c.range << " at y " << c.y << " defender " << c.defender);
        // The previous rock left the fort below 100, which would end the wait at once if it were
        // not restored.
        run->FortHealth = 100;
        run->roster.group(DefenderGroup::Melee).clear();
        if (c.defender) {
            run->roster.group(DefenderGroup::Melee).emplace_back(defender);
        }
        target.blows = 0;
        Template kind = run->waves.enemyTypes[2];
        // Wraps the original build step and then sets both ends of the stopping range to the same
        // value, so the imposter has one possible distance. `c` is captured by reference, which
        // holds because the template is used only within this pass.
        Template fixed{kind.name, [&c, kind](GameObject& o) {
                           kind.build(o);
                           auto* imposter = o.GetComponent<Imposter>();
                           imposter->minRange = imposter->maxRange = c.range;
                       }};
        // Placed at exactly its stopping distance from the fort, so the throw starts from the
        // point the case names.
        GameObject& thrower = world.Instantiate(fixed, {run->fortLocation - c.range, c.y, 0});
        EXPECT_TRUE(RunUntil([&] { return run->FortHealth < 100; }, 4));
        EXPECT_EQ(target.blows, c.strikesDefender ? 1 : 0);
        // The thrower and its remaining rocks go at once, or a late hit could count towards the
        // next case.
        world.DestroyImmediate(thrower);
        for (GameObject* rock : world.FindAllWithTag("enemy_projectile")) {
            world.DestroyImmediate(*rock);
        }
    }
}

}  // namespace
}  // namespace fg
