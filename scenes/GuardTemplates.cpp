#include "scenes/GuardTemplates.h"

#include <functional>
#include <string>
#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Guards/AttackGuard.h"
#include "Scripts/Guards/Carpenter.h"
#include "Scripts/Guards/HealingMage.h"
#include "Scripts/Guards/HomingProjectile.h"
#include "Scripts/Guards/LightningMage.h"
#include "Scripts/Guards/Miner.h"
#include "Scripts/Guards/SnowballThrower.h"
#include "Scripts/Guards/StomperGuard.h"
#include "Scripts/Guards/TankGuard.h"
#include "Scripts/Misc/DestroyAfterTime.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameAnimator.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GuardConfig.h"

namespace fg {

namespace cfg = GuardConfig;

namespace {

void AddSkeleton(GameObject& o, const char* path, int order) {
    SkeletonDataCache* cache = o.world().services().skeletons;
    if (cache == nullptr) {
        return;  // a world without assets (tests): the defender acts without a picture
    }
    o.AddComponent<SkeletonAnimation>(*cache, path).sortingOrder = order;
}

GameObject& AddPicture(GameObject& parent, const char* name, const char* picture, Vec2 size,
                       int order, Vec3 at = {}) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    o.SetLocalPosition(at);
    o.AddComponent<SpriteRenderer>(picture, size, order);
    return o;
}

void AddBuffVisual(GameObject& o, BaseGuard& guard, int order) {
    GameObject& buff =
        AddPicture(o, "BuffVisual", cfg::kBuffPicture, cfg::kBuffSize, order - 1, cfg::kBuffCentre);
    buff.SetActive(false);
    guard.buffVisualObject = buff;
}

void AddHealthBar(GameObject& o, MeleeGuard& guard) {
    GameObject& bar = o.world().CreateObject("HealthBar", &o);
    bar.SetLocalPosition(cfg::kHealthBarCentre);
    bar.AddComponent<SpriteRenderer>(cfg::kBarFrame, cfg::kBarFrameSize, cfg::kHealthBarOrder);
    auto fill = [&](const char* name, int order) -> GameObject& {
        GameObject& f = AddPicture(bar, name, cfg::kBarFill, cfg::kBarFillSize, order,
                                   {cfg::kBarFillLeft, 0, 0});
        f.GetComponent<SpriteRenderer>()->SetPivot({0, 0.5f});
        return f;
    };
    guard.healthForeground = fill("Health", cfg::kHealthBarOrder + 1);
    GameObject& shield = fill("Shield", cfg::kHealthBarOrder + 2);
    shield.GetComponent<SpriteRenderer>()->SetColor(cfg::kShieldTint);
    guard.shieldForeground = shield;
    guard.healthBar = bar;
    bar.SetActive(false);
}

template <class G>
Template& GuardTemplate(World& world, const char* name, const char* skeleton, int order,
                        std::function<void(G&)> configure) {
    return world.AddSceneTemplate({name, [=](GameObject& o) {
                                       // Skeleton first: the guard takes it when it first
                                       // becomes active.
                                       AddSkeleton(o, skeleton, order);
                                       G& guard = o.AddComponent<G>();
                                       AddBuffVisual(o, guard, order);
                                       configure(guard);
                                   }});
}

Template& ShotTemplate(World& world, const char* name, const char* picture, Vec2 size, float radius,
                       bool tracksEnemy) {
    return world.AddSceneTemplate({name, [=](GameObject& o) {
                                       o.SetTag("projectile");
                                       o.AddComponent<SpriteRenderer>(picture, size,
                                                                      cfg::kShotOrder);
                                       o.AddComponent<CircleCollider>().radius = radius;
                                       auto& body = o.AddComponent<Rigidbody>();
                                       body.bodyType = BodyType::Kinematic;
                                       body.mass = cfg::kShotMass;
                                       auto& shot = o.AddComponent<HomingProjectile>();
                                       shot.shouldTrackEnemy = tracksEnemy;
                                       shot.fieldBottom = cfg::kFieldBottom;
                                   }});
}

// The strike is turned a quarter turn when it lands, so its parts turn back to stand upright.
Template& LightningTemplate(World& world) {
    return world.AddSceneTemplate(
        {"Lightning", [](GameObject& o) {
             o.AddComponent<DestroyAfterTime>().timeToDestroy = cfg::kLightningSeconds;
             GameObject& bolt = AddPicture(o, "Bolt", cfg::kLightningPicture, cfg::kLightningSize,
                                           cfg::kLightningOrder);
             bolt.SetLocalRotationZ(-90);
             bolt.GetComponent<SpriteRenderer>()->SetPivot({0.5f, 0});

             GameObject& blast = o.world().CreateObject("Explosion", &o);
             blast.SetLocalPosition({cfg::kBlastLift, 0, 0});
             blast.SetLocalRotationZ(-90);
             blast.SetActive(false);
             blast.AddComponent<SpriteRenderer>(cfg::kBlastFrames[0], cfg::kBlastSize,
                                                cfg::kLightningOrder + 1);
             AnimatorController frames;
             frames.states = {
                 {.name = "Blast",
                  .pictures = {std::begin(cfg::kBlastFrames), std::end(cfg::kBlastFrames)},
                  .framesPerSecond = cfg::kBlastFramesPerSecond,
                  .loop = false}};
             blast.AddComponent<FrameAnimator>(frames);
             blast.AddComponent<CircleCollider>().radius = cfg::kBlastRadius;
             blast.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
         }});
}

}  // namespace

void BuildGuardTemplates(World& world, GameManager& run) {
    const Template* gunnerShot = &ShotTemplate(world, "GunnerShot", cfg::kGunnerShotPicture,
                                               cfg::kGunnerShotSize, cfg::kGunnerShotRadius, false);
    const Template* stomperShot =
        &ShotTemplate(world, "StomperShot", cfg::kStomperShotPicture, cfg::kStomperShotSize,
                      cfg::kStomperShotRadius, true);
    const Template* lightning = &LightningTemplate(world);
    using D = Types::Defenders;
    auto& templates = run.defenderTemplates;

    templates[D::Attacker] = &GuardTemplate<AttackGuard>(world, "Attacker", cfg::kAttackerSkeleton,
                                                         cfg::kMeleeOrder, [](AttackGuard& g) {
                                                             g.damage = cfg::kAttackerDamage;
                                                             g.attackSpeed = cfg::kAttackerInterval;
                                                             g.maxHealth = cfg::kAttackerMaxHealth;
                                                             g.defence = cfg::kAttackerDefence;
                                                             AddHealthBar(g.gameObject(), g);
                                                         });
    templates[D::Tank] = &GuardTemplate<TankGuard>(world, "Tank", cfg::kTankSkeleton,
                                                   cfg::kMeleeOrder, [](TankGuard& g) {
                                                       g.damage = cfg::kTankDamage;
                                                       g.attackSpeed = cfg::kTankInterval;
                                                       g.maxHealth = cfg::kTankMaxHealth;
                                                       g.shield = cfg::kTankShield;
                                                       g.defence = cfg::kTankDefence;
                                                       AddHealthBar(g.gameObject(), g);
                                                   });
    templates[D::Gunner] = &GuardTemplate<SnowballThrower>(
        world, "Gunner", cfg::kGunnerSkeleton, cfg::kOnFortOrder, [=](SnowballThrower& g) {
            g.damage = cfg::kGunnerDamage;
            g.attackSpeed = cfg::kGunnerInterval;
            g.projectileTemplate = gunnerShot;
            g.projectileSpawner = g.world().CreateObject("ProjectileSpawner", &g.gameObject());
            g.projectileSpawner->SetLocalPosition(cfg::kGunnerSpawner);
        });
    templates[D::Stomper] = &GuardTemplate<StomperGuard>(
        world, "Stomper", cfg::kStomperSkeleton, cfg::kOnFortOrder, [=](StomperGuard& g) {
            g.damage = cfg::kStomperDamage;
            g.attackSpeed = cfg::kStomperInterval;
            g.projectileTemplate = stomperShot;
            g.projectileSpawner = g.world().CreateObject("ProjectileSpawner", &g.gameObject());
            g.projectileSpawner->SetLocalPosition(cfg::kStomperSpawner);
        });
    templates[D::Cleric] = &GuardTemplate<HealingMage>(
        world, "Cleric", cfg::kClericSkeleton, cfg::kOnFortOrder, [](HealingMage& g) {
            g.buffInterval = cfg::kClericBuffInterval;
            g.lengthOfBuff = cfg::kClericBuffLength;
        });
    templates[D::Mage] = &GuardTemplate<LightningMage>(world, "Mage", cfg::kMageSkeleton,
                                                       cfg::kOnFortOrder, [=](LightningMage& g) {
                                                           g.damage = cfg::kMageDamage;
                                                           g.attackSpeed = cfg::kMageInterval;
                                                           g.lightning = lightning;
                                                       });
    templates[D::Miner] =
        &GuardTemplate<Miner>(world, "Miner", cfg::kMinerSkeleton, cfg::kBehindFortOrder,
                              [](Miner& g) { g.speed = cfg::kMinerSpeed; });
    templates[D::Carpenter] = &GuardTemplate<Carpenter>(
        world, "Carpenter", cfg::kCarpenterSkeleton, cfg::kOnFortOrder, [](Carpenter& g) {
            g.repairRate = cfg::kCarpenterRepairRate;
            g.repair = cfg::kCarpenterRepair;
        });
}

}  // namespace fg
