/*
 * Loads the real gameplay scene and plays one throw from start to finish: a held pointer makes the
 * champion throw, the snowball meets a target placed in the field, and an impact effect appears
 * and goes. The target's own count and the run's statistics must agree on a single hit.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Champion/Champion.h"
#include "Scripts/Champion/Snowball.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "scenes/GamePlayScene.h"

namespace fg {
namespace {

// Reports snowballs the way enemies do and counts the blows.
class Target : public Component {
  public:
    Target() { HandleMessage("TakeDamage", &Target::TakeDamage); }
    int blows = 0;

  protected:
    // The target does not count the contact itself. It hands itself to the projectile through
    // "DoDamage", and a blow counts only when "TakeDamage" comes back.
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().CompareTag("projectile")) {
            other.gameObject().SendMessage("DoDamage", &gameObject());
        }
    }

  private:
    void TakeDamage(TakeDamageArgs) { ++blows; }
};

TEST(ChampionTemplates, TheHeroOnTheTowerHitsWhatThePlayerHoldsOn) {
    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    World world;
    world.services().skeletons = &skeletons;
    world.RegisterScene("GamePlayScene", BuildGamePlayScene);
    world.LoadScene("GamePlayScene");
    GameManager& run = *GameManager::control;
    Champion& hero = *run._Champion;
    EXPECT_EQ(hero.gameObject().position(), (Vec3{9.6f, 7.2f, 0}));
    Vec3 hand = hero.snowballSpawner->position();
    EXPECT_NEAR(hand.x, 9.28f, 1e-5f);
    EXPECT_NEAR(hand.y, 7.48f, 1e-5f);

    GameObject& enemy = world.CreateObject("Target");
    enemy.SetTag("enemy");
    enemy.SetPosition({-2, 4, 0});
    enemy.AddComponent<BoxCollider>().size = {1, 1};
    auto& target = enemy.AddComponent<Target>();
    world.input().pointerHeld = true;
    // The pointer is in screen coordinates, so the target's world position goes through the camera
    // first.
    world.input().pointerPosition = world.mainCamera()->WorldToScreen({-2, 4});

    ObjectRef impact;
    // Stops at the first impact, or after 90 frames (1.5 seconds). Running on with the pointer
    // held could add throws and spoil the counts of exactly one below.
    for (int frame = 0; frame < 90 && !impact; ++frame) {
        world.Step(1.0f / 60);
        impact = ObjectRef(world.FindByName("ProjectileImpact"));
    }
    world.input().pointerHeld = false;
    EXPECT_EQ(target.blows, 1);
    EXPECT_EQ(run.stats.TotalChampionThrows, 1);
    EXPECT_EQ(run.stats.TotalChampionHits, 1);
    ASSERT_TRUE(impact);
    world.RunFrames(20);
    EXPECT_FALSE(impact);  // the puff is gone after its one pass
}

}  // namespace
}  // namespace fg
