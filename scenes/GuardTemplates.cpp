/*
 * Registers the templates from which defenders are made and files them in the run's roster by
 * kind. A generic builder gives a defender its skeleton, its guard component and a hidden buff
 * ring, then runs a small function that sets the numbers of its kind and adds extras such as a
 * health bar or a shot spawner. The shots and the lightning strike are templates too, made first
 * because the ranged defenders and the mage hold pointers to them.
 */
#include "scenes/GuardTemplates.h"

#include <functional>
#include <string>
#include <vector>

#include "Scripts/Enemies/Explosion.h"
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
#include "scenes/ContactLayers.h"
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

// Hangs a sprite on a parent at a local offset, so it moves and is hidden with that parent. The
// result can itself be a parent, as the ring and the health bar show.
GameObject& AddPicture(GameObject& parent, const char* name, const char* picture, Vec2 size,
                       Vec2 pivot, int order, Vec3 at = {}) {
    GameObject& o = parent.world().CreateObject(name, &parent);
    o.SetLocalPosition(at);
    o.AddComponent<SpriteRenderer>(picture, size, order).SetPivot(pivot);
    return o;
}

// Wraps the pictures in an animator with a single state that plays once. With four pictures the
// strike takes 4 / 10 = 0.4 s and the blast 4 / 12.5 = 0.32 s.
FrameAnimator& AddFrames(GameObject& o, const char* state, std::vector<std::string> pictures,
                         float framesPerSecond) {
    AnimatorController frames;
    frames.states = {{.name = state,
                      .pictures = std::move(pictures),
                      .framesPerSecond = framesPerSecond,
                      .loop = false}};
    return o.AddComponent<FrameAnimator>(frames);
}

// The ring's back arc draws behind the defender, its front arc in front.
void AddBuffVisual(GameObject& o, BaseGuard& guard, int order) {
    GameObject& ring = AddPicture(o, "BuffVisual", cfg::kBuffBackPicture, cfg::kBuffSize,
                                  cfg::kBuffPivot, order - 1);
    // The front arc is a child of the back one, so a single switch shows or hides the whole ring.
    // For a melee defender at order 660 the arcs are given 659 and 661, and for the miner at 7
    // they are given 6 and 8.
    AddPicture(ring, "Front", cfg::kBuffFrontPicture, cfg::kBuffSize, cfg::kBuffPivot, order + 1);
    ring.SetActive(false);
    guard.buffVisualObject = ring;
}

void AddHealthBar(GameObject& o, MeleeGuard& guard) {
    GameObject& bar = AddPicture(o, "HealthBar", cfg::kBarFrame, cfg::kBarFrameSize, {0.5f, 0.5f},
                                 cfg::kHealthBarOrder, cfg::kHealthBarCentre);
    // Both fills have their pivot at the left edge, so scaling one in x shrinks it towards the
    // left. From -0.289 a full fill reaches -0.289 + 0.744 = 0.455, inside the frame's right edge
    // at 0.5. The higher order puts the shield over the health.
    guard.healthForeground = AddPicture(bar, "Health", cfg::kHealthFill, cfg::kBarFillSize,
                                        {0, 0.5f}, cfg::kHealthBarOrder + 1, cfg::kBarFillLeft);
    guard.shieldForeground = AddPicture(bar, "Shield", cfg::kShieldFill, cfg::kBarFillSize,
                                        {0, 0.5f}, cfg::kHealthBarOrder + 2, cfg::kBarFillLeft);
    guard.healthBar = bar;
    bar.SetActive(false);
}

// Puts what the defenders have in common around the function for one kind. That function runs
// last, so its values replace the component's defaults and it can work on the finished object. The
// stored lambda outlives this call and copies its captures, but name and skeleton are bare
// pointers, so they must point to literals or constants.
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

// What differs between the two kinds of shot. The radius belongs to the collider and is
// independent of the picture: the gunner's 0.14 is less than half its 0.36 wide picture, so the
// rim can pass without a hit.
struct ShotLook {
    const char* name;
    const char* picture;
    Vec2 size;
    Vec2 pivot;
    float radius;
    bool tracksEnemy;
};

Template& ShotTemplate(World& world, ShotLook look) {
    return world.AddSceneTemplate(
        {look.name, [look](GameObject& o) {
             o.SetTag("projectile");
             o.AddComponent<SpriteRenderer>(look.picture, look.size, cfg::kShotOrder)
                 .SetPivot(look.pivot);
             auto& collider = o.AddComponent<CircleCollider>();
             collider.radius = look.radius;
             // What a shot strikes reacts to it.
             ContactLayers::Set(collider, ContactLayers::kShot, ContactLayers::kNothing);
             auto& body = o.AddComponent<Rigidbody>();
             // Kinematic, so gravity does not bend the shot's flight.
             body.bodyType = BodyType::Kinematic;
             body.mass = cfg::kShotMass;
             auto& shot = o.AddComponent<HomingProjectile>();
             shot.shouldTrackEnemy = look.tracksEnemy;
             // At -2 this lies below the roughly -0.6 that the camera shows, so a falling shot is
             // out of sight before it is removed.
             shot.fieldBottom = cfg::kFieldBottom;
         }});
}

// The mage turns the strike a quarter turn where it lands; the blast turns back to stand upright.
Template& LightningTemplate(World& world) {
    return world.AddSceneTemplate(
        {"Lightning", [](GameObject& o) {
             o.AddComponent<SpriteRenderer>(cfg::kLightningFrames[0], cfg::kLightningSize,
                                            cfg::kLightningOrder)
                 .SetPivot(cfg::kLightningPivot);
             AddFrames(o, "Strike",
                       {std::begin(cfg::kLightningFrames), std::end(cfg::kLightningFrames)},
                       cfg::kLightningFramesPerSecond);
             // This equals the length of the animation, 4 frames at 10 a second. If the frame
             // count or rate changes, this has to follow, or the strike is cut short or lingers.
             o.AddComponent<DestroyAfterTime>().timeToDestroy = cfg::kLightningSeconds;

             GameObject& blast = o.world().CreateObject("Explosion", &o);
             // Given in the strike's own frame, before the mage turns it. After the quarter turn
             // the offset (0.5, 0) points up as (0, 0.5) and the -90 cancels the +90, so the blast
             // ends upright, half a unit above the target's feet.
             blast.SetLocalPosition({cfg::kBlastLift, 0, 0});
             blast.SetLocalRotationZ(-90);
             // Switched off before its components are added, so they do not start until the blast
             // is switched on.
             blast.SetActive(false);
             blast.AddComponent<SpriteRenderer>(cfg::kBlastFrames[0], cfg::kBlastSize,
                                                cfg::kLightningOrder + 1);
             AddFrames(blast, "Blast", {std::begin(cfg::kBlastFrames), std::end(cfg::kBlastFrames)},
                       cfg::kBlastFramesPerSecond);
             auto& blastCollider = blast.AddComponent<CircleCollider>();
             blastCollider.radius = cfg::kBlastRadius;
             ContactLayers::Set(blastCollider, ContactLayers::kEffect,
                                ContactLayers::kEnemy | ContactLayers::kFort);
             blast.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
             // The mage's blast is for enemies only, even when it lands by the fort.
             blast.AddComponent<Explosion>().doDamageToFort = false;
         }});
}

}  // namespace

void BuildGuardTemplates(World& world, GameManager& run) {
    // The lambdas below copy these pointers and not references to the locals, so builders that run
    // after this function returns can still use them. The last value decides tracking: off for the
    // gunner's shot, on for the stomper's.
    const Template* gunnerShot =
        &ShotTemplate(world, {"GunnerShot", cfg::kGunnerShotPicture, cfg::kGunnerShotSize,
                              cfg::kGunnerShotPivot, cfg::kGunnerShotRadius, false});
    const Template* stomperShot =
        &ShotTemplate(world, {"StomperShot", cfg::kStomperShotPicture, cfg::kStomperShotSize,
                              cfg::kStomperShotPivot, cfg::kStomperShotRadius, true});
    const Template* lightning = &LightningTemplate(world);
    using D = Types::Defenders;
    auto& templates = run.roster.templates;

    templates[D::Attacker] = &GuardTemplate<AttackGuard>(world, "Attacker", cfg::kAttackerSkeleton,
                                                         cfg::kMeleeOrder, [](AttackGuard& g) {
                                                             g.damage = cfg::kAttackerDamage;
                                                             // Seconds between blows, despite the name, so a
                                                             // smaller value hits more often: 12 points every 0.9
                                                             // s is about 13.3 a second, against the tank's 6.
                                                             g.attackSpeed = cfg::kAttackerInterval;
                                                             g.maxHealth = cfg::kAttackerMaxHealth;
                                                             g.defence = cfg::kAttackerDefence;
                                                             // The bar is added for the two melee kinds, whose
                                                             // component has the fields it fills.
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
            // A new spawner for each defender built, hung on it so that the point keeps its offset
            // from the feet wherever the defender stands.
            g.projectileSpawner = g.world().CreateObject("ProjectileSpawner", &g.gameObject());
            g.projectileSpawner->SetLocalPosition(cfg::kGunnerSpawner);
        });
    templates[D::Stomper] = &GuardTemplate<StomperGuard>(
        world, "Stomper", cfg::kStomperSkeleton, cfg::kOnFortOrder, [=](StomperGuard& g) {
            g.damage = cfg::kStomperDamage;
            // 10 points every 2 s is 5 a second, the same as the gunner's, but in heavier single
            // hits.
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
            // An interval too, like attackSpeed above: 3 points every 4 s come to 0.75 a second.
            g.repairRate = cfg::kCarpenterRepairRate;
            g.repair = cfg::kCarpenterRepair;
        });
}

}  // namespace fg
