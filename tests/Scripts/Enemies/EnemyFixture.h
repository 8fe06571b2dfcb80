#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Enemies/BaseEnemy.h"
#include "Scripts/GameManager.h"
#include "Scripts/GameSounds.h"
#include "Scripts/Misc/Projectile.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/audio/SilentSoundOutput.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/RunUntil.h"
#include "tests/support/TraceRecorder.h"

namespace fg::testing {

// Stands in for a melee guard: counts the blows it takes.
class GuardProbe : public Component {
  public:
    std::vector<int> blows;
    GuardProbe() { HandleMessage("TakeDamage", &GuardProbe::TakeDamage); }
    void TakeDamage(int damage) { blows.push_back(damage); }
};

// Stands in for a thrown shot: what the enemies told it.
class ShotProbe : public Projectile {
  public:
    std::vector<GameObject*> deflectedBy;
    std::vector<GameObject*> struck;
    ShotProbe() {
        HandleMessage("Deflect", &ShotProbe::Deflect);
        HandleMessage("DoDamage", &ShotProbe::DoDamage);
    }
    void Deflect(GameObject* armour) { deflectedBy.push_back(armour); }
    void DoDamage(GameObject* enemy) { struck.push_back(enemy); }
};

// A field with a run controller that spawns nothing on its own, the guard wall across x 3.5 and
// the fort's front from x 5.5. Enemies are made from small templates with real skeletons, so
// animation lengths are the game's own. The event trace is recorded for inspection.
class EnemyFixture : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 60;
    static constexpr float kWallX = 3.5f;
    static constexpr float kFortX = 5.5f;

    SkeletonDataCache skeletons{std::string(FG_SOURCE_DIR) + "/assets"};
    SilentSoundOutput audio{MakeGameSoundBank()};
    World world;
    test::TraceRecorder trace{world};
    GameManager* run = nullptr;
    Collider* guardWall = nullptr;

    EnemyFixture() {
        world.services().skeletons = &skeletons;
        world.services().audio = &audio;
        run = &world.CreateObject("GameManager").AddComponent<GameManager>();
        run->SetEnabled(false);  // no waves: each test places its own enemies
        guardWall = &AddTrigger<BoxCollider>("GuardWall", {kWallX, 4}, {0.3f, 4}, "GuardWall");
        run->guardWall = guardWall;
        AddTrigger<BoxCollider>("Fort", {kFortX + 1, 4}, {2, 6}, "fort");
    }

    template <class C>
    C& AddTrigger(const char* name, Vec2 at, Vec2 size, const char* tag) {
        Template t{name, [size, tag](GameObject& o) {
                       o.SetTag(tag);
                       auto& box = o.AddComponent<C>();
                       box.size = size;
                       box.isTrigger = true;
                   }};
        return *world.Instantiate(t, {at.x, at.y, 0}).template GetComponent<C>();
    }

    GuardProbe& AddGuard() {
        GameObject& guard = world.CreateObject("Guard");
        run->roster.group(DefenderGroup::Melee).emplace_back(guard);
        return guard.AddComponent<GuardProbe>();
    }

    // An enemy of `Kind` with health 10, damage 4 and worth 10 before `configure`.
    template <class Kind>
    Kind& Spawn(Vec2 at, const char* skeleton = "skeletons/boar.json",
                std::function<void(GameObject&, Kind&)> configure = {}) {
        Template t{"Enemy", [&, skeleton, configure](GameObject& o) {
                       o.SetTag("enemy");
                       o.AddComponent<Rigidbody>();
                       auto& body = o.AddComponent<BoxCollider>();
                       body.size = {1, 1};
                       body.offset = {0, 0.5f};
                       o.AddComponent<SkeletonAnimation>(skeletons, skeleton);
                       auto& kind = o.AddComponent<Kind>();
                       kind.maxHealth = 10;
                       kind.damage = 4;
                       kind.worth = 10;
                       if (configure) {
                           configure(o, kind);
                       }
                   }};
        GameObject& enemy = world.Instantiate(t, {at.x, at.y, 0});
        run->currentEnemies.emplace_back(enemy);
        return *enemy.GetComponent<Kind>();
    }

    // A child of `parent` that starts switched off, carrying a trigger circle.
    static GameObject& InactiveChild(GameObject& parent, const char* name, float radius) {
        GameObject& child = parent.world().CreateObject(name, &parent);
        child.SetActive(false);
        auto& circle = child.AddComponent<CircleCollider>();
        circle.radius = radius;
        circle.isTrigger = true;
        return child;
    }

    ShotProbe& Shoot(Vec2 at, float damage) {
        Template t{"Shot", [damage](GameObject& o) {
                       o.SetTag("projectile");
                       o.AddComponent<Rigidbody>();
                       auto& circle = o.AddComponent<CircleCollider>();
                       circle.radius = 0.1f;
                       o.AddComponent<ShotProbe>().damage = damage;
                   }};
        return *world.Instantiate(t, {at.x, at.y, 0}).GetComponent<ShotProbe>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kStep);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Runs frames until `done` holds, at most `limit` seconds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, float limit = 30) {
        return test::RunUntil(world, kStep, done, limit);
    }

    static void Hit(BaseEnemy& enemy, float damage, std::string_view cause = "ChampionDamage") {
        enemy.gameObject().SendMessage("TakeDamage", TakeDamageArgs{damage, std::string(cause)});
    }

    static std::string_view Animation(BaseEnemy& enemy) {
        return enemy.gameObject().GetComponent<SkeletonAnimation>()->state().currentAnimationName();
    }

    // The recorded trace lines of one event.
    std::vector<nlohmann::json> Events(std::string_view name) { return trace.Events(name); }
};

}  // namespace fg::testing
