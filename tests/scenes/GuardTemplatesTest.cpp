/*
 * Checks that the templates made by BuildGuardTemplates yield complete defenders. No scene is
 * loaded: the fixture makes a bare GameManager, fills its roster and summons from it, so the tests
 * look at summoned objects and not at the templates. They cover the component of each kind, the
 * parts that start hidden, the draw order of the buff ring, and the collider and body settings of
 * the shots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/DefenderNames.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/HomingProjectile.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GuardTemplates.h"
#include "tests/support/PlaceholderEnemyKinds.h"

namespace fg {
namespace {

using D = Types::Defenders;

class GuardTemplatesTest : public ::testing::Test {
  protected:
    // The order matters: the skeleton cache is in the services before templates with skeleton
    // animations are built, and the manager exists before its roster is filled. Placeholder enemy
    // kinds stand in for those a scene would give the waves.
    GuardTemplatesTest() {
        world.services().skeletons = &skeletons;
        run = &world.CreateObject("GameManager").AddComponent<GameManager>();
        run->waves.enemyTypes = test::PlaceholderEnemyKinds();
        BuildGuardTemplates(world, *run);
    }

    // Relies on Summon adding the new defender as the last root of the world. A kind without a
    // template makes at() throw, which is why the first test asserts that the template exists
    // before it comes here.
    GameObject& Summon(D kind) {
        run->roster.Summon(kind, *run->roster.templates.at(kind));
        return *world.roots().back();
    }

    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    World world;
    // Points at a component that lives in the world, which owns it.
    GameManager* run = nullptr;
};

TEST_F(GuardTemplatesTest, EverySummonableKindHasATemplateWithItsComponent) {
    for (D kind : {D::Gunner, D::Stomper, D::Attacker, D::Tank, D::Cleric, D::Mage, D::Miner,
                   D::Carpenter}) {
        ASSERT_TRUE(run->roster.templates.contains(kind)) << DefenderName(kind);
        GameObject& o = Summon(kind);
        const std::string what(DefenderName(kind));
        EXPECT_NE(o.GetComponent<SkeletonAnimation>(), nullptr) << what;
        auto* guard = o.GetComponent<BaseGuard>();
        ASSERT_NE(guard, nullptr) << what;
        ASSERT_TRUE(guard->buffVisualObject) << what;
        EXPECT_FALSE(guard->buffVisualObject->activeSelf()) << what;
        // Starts as false, so a kind added to the list above without a case of its own fails
        // instead of passing unnoticed.
        bool rightKind = false;
        switch (kind) {
            case D::Gunner:
                rightKind = o.GetComponent<SnowballThrower>() != nullptr;
                break;
            case D::Stomper:
                rightKind = o.GetComponent<StomperGuard>() != nullptr;
                break;
            case D::Attacker:
                rightKind = o.GetComponent<AttackGuard>() != nullptr;
                break;
            case D::Tank:
                rightKind = o.GetComponent<TankGuard>() != nullptr;
                break;
            case D::Cleric:
                rightKind = o.GetComponent<HealingMage>() != nullptr;
                break;
            case D::Mage:
                rightKind = o.GetComponent<LightningMage>() != nullptr;
                break;
            case D::Miner:
                rightKind = o.GetComponent<Miner>() != nullptr;
                break;
            case D::Carpenter:
                // The component alone would not show that the template set its repair rate, so a
                // positive rate is asked for as well.
                rightKind = o.GetComponent<Carpenter>() != nullptr &&
                            o.GetComponent<Carpenter>()->repairRate > 0;
                break;
            default:
                break;
        }
        EXPECT_TRUE(rightKind) << what;
    }
}

TEST_F(GuardTemplatesTest, MeleeDefendersCarryAHiddenHealthBarWithBothFills) {
    for (D kind : {D::Attacker, D::Tank}) {
        auto& guard = *Summon(kind).GetComponent<MeleeGuard>();
        ASSERT_TRUE(guard.healthBar);
        EXPECT_FALSE(guard.healthBar->activeSelf());
        ASSERT_TRUE(guard.healthForeground);
        ASSERT_TRUE(guard.shieldForeground);
        EXPECT_EQ(guard.currentHealth, guard.maxHealth);
        // Sized to use up the shield with 10 to spare: a defence of 5 and a shield of 20 would
        // make a hit of 35. The bar must then appear, with its shield fill scaled down to nothing.
        guard.TakeDamage(static_cast<float>(guard.defence + guard.shield + 10));
        EXPECT_TRUE(guard.healthBar->activeSelf());
        EXPECT_FLOAT_EQ(guard.shieldForeground->localScale().x, 0);
    }
}

// Later melee defenders and the sixth magic one are drawn higher than their template says; the
// buff ring's back arc must stay just behind its defender and the front arc just in front.
TEST_F(GuardTemplatesTest, TheBuffRingWrapsItsDefenderAtEveryDrawOrder) {
    // Six melee defenders and then six magic ones, all left standing. That reaches the raised draw
    // orders of the later melee ones and of the sixth magic one, which is #12 in a failure
    // message.
    const D kinds[] = {D::Attacker, D::Tank, D::Attacker, D::Tank, D::Attacker, D::Tank,
                       D::Cleric,   D::Mage, D::Cleric,   D::Mage, D::Cleric,   D::Mage};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        GameObject& o = Summon(kinds[i]);
        SCOPED_TRACE(testing::Message() << DefenderName(kinds[i]) << " #" << i + 1);
        // Taken from the summoned defender and not from its template, since the raise happens on
        // summoning.
        const int order = o.GetComponent<SkeletonAnimation>()->sortingOrder;
        std::vector<SpriteRenderer*> arcs;
        // The ring is switched off at this point, so the search has to include inactive objects.
        o.GetComponent<BaseGuard>()->buffVisualObject->GetComponentsInChildren(arcs, true);
        ASSERT_EQ(arcs.size(), 2u);
        // Which arc comes first in the list doesn't matter: the smaller order must be the back one
        // and the larger the front one. A defender drawn at 5 needs arcs at 4 and 6.
        EXPECT_EQ(std::min(arcs[0]->sortingOrder(), arcs[1]->sortingOrder()), order - 1);
        EXPECT_EQ(std::max(arcs[0]->sortingOrder(), arcs[1]->sortingOrder()), order + 1);
    }
}

TEST_F(GuardTemplatesTest, ShotsAndTheLightningStrikeHaveWhatTheirLogicNeeds) {
    for (D kind : {D::Gunner, D::Stomper}) {
        auto& guard = *Summon(kind).GetComponent<BaseRangedGuard>();
        ASSERT_NE(guard.projectileTemplate, nullptr);
        ASSERT_TRUE(guard.projectileSpawner);
        // Instantiated directly, with no target or shooter, so the checks cover what the template
        // itself brings along.
        GameObject& shot = world.Instantiate(*guard.projectileTemplate, {});
        EXPECT_EQ(shot.tag(), "projectile");
        EXPECT_NE(shot.GetComponent<HomingProjectile>(), nullptr);
        ASSERT_NE(shot.GetComponent<CircleCollider>(), nullptr);
        // A trigger reports overlaps without pushing, and a kinematic body is moved by code and
        // not by forces, so a shot can hit an enemy without shoving it.
        EXPECT_TRUE(shot.GetComponent<CircleCollider>()->isTrigger);
        EXPECT_EQ(shot.GetComponent<Rigidbody>()->bodyType, BodyType::Kinematic);
    }
    auto& mage = *Summon(D::Mage).GetComponent<LightningMage>();
    ASSERT_NE(mage.lightning, nullptr);
    GameObject& strike = world.Instantiate(*mage.lightning, {});
    GameObject* blast = strike.FindChild("Explosion");
    ASSERT_NE(blast, nullptr);
    // The explosion starts switched off, so its collider isn't active from the moment the strike
    // appears.
    EXPECT_FALSE(blast->activeSelf());
    EXPECT_NE(blast->GetComponent<CircleCollider>(), nullptr);

    // The strike removes itself.
    ObjectRef strikeRef(strike);
    // The reference `strike` must not be used after these frames. ObjectRef can still be asked, as
    // it turns false once its object is destroyed.
    world.RunFrames(60);
    EXPECT_FALSE(strikeRef);
}

}  // namespace
}  // namespace fg
