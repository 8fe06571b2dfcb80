/*
 * Covers effects that reach several targets at once: the damage of an explosion, and the bleed and
 * slow that a dying enemy hands to those around it. The explosion test builds a blast by hand and
 * places it where it overlaps both an enemy and the fort. The spread tests kill a prepared enemy
 * through Die and compare the neighbours' bleed and speed share with what it carried. Contacts are
 * found while the world steps, so a few frames have to run between a blast and its checks.
 */
#include <gtest/gtest.h>

#include "Scripts/Enemies/EffectLook.h"
#include "Scripts/Enemies/Explosion.h"
#include "Scripts/Enemies/FreezeExplosion.h"
#include "Scripts/Enemies/PoisonExplosion.h"
#include "tests/Scripts/Enemies/EnemyFixture.h"

namespace fg {
namespace {

using BlastsTest = testing::EnemyFixture;

// One blast: the damage handed to it, whether it may hurt the fort, and the health expected to be
// lost on either side.
struct BlastCase {
    int damage;
    bool doDamageToFort;
    int fortLoss;
    float enemyLoss;
};

TEST_F(BlastsTest, BlastHitsTheFortInFullAndEnemiesForHalfRoundedToEven) {
    const BlastCase cases[] = {
        {5, true, 5, 2},  // 2.5 goes to 2
        {7, true, 7, 4},  // 3.5 goes to 4
        {7, false, 0, 4},
    };
    for (const BlastCase& c : cases) {
        // The fort is refilled for every row, so fortLoss can be taken from 100.
        run->FortHealth = 100;
        // The body spans x 4 to 5 and the blast x 4 to 6, while the fort starts at 5.5, so one
        // blast touches both.
        BaseEnemy& enemy = Spawn<BaseEnemy>({4.5f, 4});
        enemy.maxHealth = enemy.currentHealth = 100;
        GameObject& blast = world.CreateObject("Blast");
        blast.SetPosition({5.0f, 4, 0});
        // Kept off while its parts are added, so that collider and fort flag are complete when it
        // starts. The damage follows before the first frame, ahead of any contact.
        blast.SetActive(false);
        blast.AddComponent<Rigidbody>();  // moving, so it meets the fort's fixed trigger
        blast.AddComponent<CircleCollider>().radius = 1;
        blast.AddComponent<Explosion>().doDamageToFort = c.doDamageToFort;
        blast.SetActive(true);
        blast.SendMessage("SetDamage", c.damage);
        Frames(3);
        EXPECT_EQ(run->FortHealth, 100.0f - static_cast<float>(c.fortLoss)) << c.damage;
        EXPECT_EQ(enemy.currentHealth, 100 - c.enemyLoss) << c.damage;
        EXPECT_EQ(Events("hit").back()["cause"], "Explosion");
        // After three frames and another 2.05 s the blast must have removed itself.
        ObjectRef blastObject(&blast);
        Seconds(2.05f);
        EXPECT_FALSE(blastObject);
        // Taken out at once, so the next row's blast meets a single enemy.
        world.DestroyImmediate(enemy.gameObject());
    }
    // A kill by a blast pays its share of the worth.
    BaseEnemy& last = Spawn<BaseEnemy>({4.5f, 4});
    GameObject& blast = world.CreateObject("Blast");
    blast.SetPosition({5.0f, 4, 0});
    blast.AddComponent<CircleCollider>().radius = 1;
    // Half of 20 is 10, exactly the enemy's health. The score of 4 is the blast's share of a worth
    // of 10.
    blast.AddComponent<Explosion>().SetDamage(20);
    Frames(2);
    EXPECT_FALSE(last.IsAlive());
    EXPECT_EQ(run->Score, 4);
}

// An enemy whose death spreads its bleed and slow, four neighbours in reach and one beyond.
class SpreadTest : public testing::EnemyFixture {
  protected:
    BaseEnemy* dying = nullptr;
    std::vector<BaseEnemy*> near;
    BaseEnemy* far = nullptr;

    SpreadTest() {
        dying = &Spawn<BaseEnemy>({-3, 4}, "skeletons/boar.json", [](GameObject& o, auto& e) {
            // Both spreads hang on the enemy as inactive children with a reach of 1.5. The
            // neighbours stand at most 1 away in x, the far enemy 5.
            GameObject& poison = InactiveChild(o, "Poison", 1.5f);
            auto& spread = poison.AddComponent<PoisonExplosion>();
            GameObject& cloud = o.world().CreateObject("Cloud", &poison);
            cloud.SetActive(false);
            auto& look = poison.AddComponent<EffectLook>();
            look.picture = cloud;
            // The lambda keeps a reference to spread, which sits on the same object as the look
            // that calls it.
            look.showWhen = [&spread] { return spread.Spreads(); };
            e.poisonExplosion = poison;
            GameObject& freeze = InactiveChild(o, "Freeze", 1.5f);
            freeze.AddComponent<FreezeExplosion>();
            e.freezeExplosion = freeze;
        });
        for (float x : {-4.0f, -3.5f, -2.5f, -2.0f}) {
            near.push_back(&Spawn<BaseEnemy>({x, 4.2f}));
        }
        far = &Spawn<BaseEnemy>({2, 4});
        Frames(1);
    }

    // Bleed and slow go on before the killing blow, because the spread hands on what the enemy
    // carries when it dies. The three frames let the spreads meet the neighbours.
    void Die(int bleed, float slow) {
        dying->gameObject().SendMessage("AddBleed", bleed);
        dying->gameObject().SendMessage("Slow", slow);
        Hit(*dying, 100);
        Frames(3);
    }
    // Reaches through the dying enemy to its poison object, so call it before that object is
    // removed.
    GameObject& Cloud() { return *dying->poisonExplosion->FindChild("Cloud"); }
};

TEST_F(SpreadTest, DeathPassesItsWholeBleedAndSlowToEveryNeighbourAtChanceOne) {
    run->poisonExplosionChance = 1;
    run->freezeExplosionChance = 1;
    for (BaseEnemy* e : near) {
        // A bleed of their own tells adding from overwriting: 1 + 3 = 4.
        e->gameObject().SendMessage("AddBleed", 1);
    }
    Die(3, 0.5f);
    for (BaseEnemy* e : near) {
        EXPECT_EQ(e->bleed, 4);  // its own and the whole spread
        EXPECT_EQ(e->speedPercentage, 0.5f);
    }
    EXPECT_EQ(far->bleed, 0);
    EXPECT_EQ(far->speedPercentage, 1);
    // Nothing comes back to the dying enemy itself.
    EXPECT_EQ(dying->bleed, 3);
    EXPECT_EQ(dying->speedPercentage, 0.5f);
    EXPECT_TRUE(Cloud().activeSelf());
    // One event for each of the two spreads, not one per neighbour.
    EXPECT_EQ(Events("blast").size(), 2u);

    // Both spreads are gone half a second later.
    ObjectRef poison = dying->poisonExplosion;
    // Copied out of the enemy, so that the check after the wait need not reach through it.
    ObjectRef freeze = dying->freezeExplosion;
    Seconds(0.5f);
    EXPECT_FALSE(poison);
    EXPECT_FALSE(freeze);
}

TEST_F(SpreadTest, NothingPassesAtChanceZeroAndNothingChangesWithoutBleedOrSlow) {
    Die(3, 0.5f);
    for (BaseEnemy* e : near) {
        EXPECT_EQ(e->bleed, 0);
        EXPECT_EQ(e->speedPercentage, 1);
    }
    EXPECT_FALSE(Cloud().activeSelf());
    EXPECT_TRUE(Events("blast").empty());
}

TEST_F(SpreadTest, DeathWithoutBleedOrSlowChangesNoNeighbourWhateverTheChances) {
    run->poisonExplosionChance = 1;
    run->freezeExplosionChance = 1;
    // A bleed of 0 and a factor of 1 leave nothing to hand on. The white tint shows that
    // neighbours are not even coloured.
    Die(0, 1);
    for (BaseEnemy* e : near) {
        EXPECT_EQ(e->bleed, 0);
        EXPECT_EQ(e->speedPercentage, 1);
        EXPECT_EQ(e->gameObject().GetComponent<SkeletonAnimation>()->skeleton().tint(),
                  Color::White());
    }
    EXPECT_FALSE(Cloud().activeSelf());
}

TEST_F(SpreadTest, EachNeighbourDrawsOnItsOwn) {
    run->poisonExplosionChance = 0.5f;
    // The factor 1 keeps slow out of it, so just the poison draws matter. One draw shared by the
    // four would give 0 or 4 infected, which the bounds rule out.
    Die(3, 1);
    int infected = 0;
    for (BaseEnemy* e : near) {
        infected += e->bleed > 0 ? 1 : 0;
    }
    // Four draws of one half: neither all nor none with this seed.
    EXPECT_GT(infected, 0);
    EXPECT_LT(infected, 4);
}

}  // namespace
}  // namespace fg
