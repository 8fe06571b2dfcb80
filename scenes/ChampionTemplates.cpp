/*
 * Registers the templates of the snowball and its hit puff with the world, then places the hero
 * and its throwing point. Pointers link them in a chain: the hero holds the snowball template, and
 * a snowball built from it holds the puff template. So the puff is registered first, then the
 * snowball, and the run controller gets the hero last, once its fields are set.
 */
#include "scenes/ChampionTemplates.h"

#include <string>
#include <vector>

#include "Scripts/Champion/Champion.h"
#include "Scripts/Champion/ProjectileImpact.h"
#include "Scripts/Champion/Snowball.h"
#include "Scripts/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameAnimator.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/ChampionConfig.h"
#include "scenes/ContactLayers.h"

namespace fg {

namespace cfg = ChampionConfig;

namespace {

const Template& AddImpactTemplate(World& world) {
    return world.AddSceneTemplate(
        {"ProjectileImpact", [](GameObject& o) {
             o.AddComponent<SpriteRenderer>(cfg::kImpactPictures[0], cfg::kImpactSize,
                                            cfg::kEffectOrder);
             AnimatorController puff;
             // Plays once: four pictures at 16.667 a second last 0.24 s.
             puff.states = {{
                 .name = "Impact",
                 .pictures = std::vector<std::string>(cfg::kImpactPictures.begin(),
                                                      cfg::kImpactPictures.end()),
                 .framesPerSecond = cfg::kImpactFramesPerSecond,
                 .loop = false,
             }};
             o.AddComponent<FrameAnimator>(puff);
             o.AddComponent<ProjectileImpact>();
         }});
}

// The lambda captures the puff template itself, not a copy, and hands its address to each
// snowball. That template must therefore stay where it is for as long as snowballs can be built.
const Template& AddSnowballTemplate(World& world, const Template& impact) {
    return world.AddSceneTemplate(
        {"Snowball", [&impact](GameObject& o) {
             o.SetTag("projectile");
             o.AddComponent<SpriteRenderer>(cfg::kSnowballPicture, cfg::kSnowballSize,
                                            cfg::kEffectOrder);
             // Before the collider, so the collider moves with it.
             auto& body = o.AddComponent<Rigidbody>();
             body.bodyType = BodyType::Kinematic;
             // A push of 200000 for 0.02 s on 400 gives 200000 x 0.02 / 400 = 10 units per second;
             // doubling the mass would halve that.
             body.mass = cfg::kSnowballMass;
             body.gravityScale = cfg::kSnowballGravityScale;
             auto& collider = o.AddComponent<CircleCollider>();
             collider.radius = cfg::kSnowballRadius;
             collider.isTrigger = true;
             // What a snowball strikes reacts to it.
             ContactLayers::Set(collider, ContactLayers::kShot, ContactLayers::kNothing);
             o.AddComponent<AudioSource>(cfg::kHitSound);
             o.AddComponent<Snowball>().ImpactAnimation = &impact;
         }});
}

}  // namespace

Champion& BuildChampion(World& world, GameManager& run) {
    const Template& impact = AddImpactTemplate(world);
    const Template& snowball = AddSnowballTemplate(world, impact);

    GameObject& hero = world.CreateObject("Champion");
    hero.SetPosition(cfg::kHeroPosition);
    auto& skeleton =
        hero.AddComponent<SkeletonAnimation>(*world.services().skeletons, cfg::kHeroSkeleton);
    // Fixed, not worked out from the position: 1150 - 7.2 x 100 = 430. Moving the hero up or down
    // means changing both constants.
    skeleton.sortingOrder = cfg::kHeroOrder;
    hero.AddComponent<AudioSource>(cfg::kThrowSound);
    GameObject& spawner = world.CreateObject("SnowballSpawner", &hero);
    // Relative to the hero, so the ball leaves from about (9.28, 7.48) and follows if the hero is
    // moved.
    spawner.SetLocalPosition(cfg::kSpawnerOffset);

    auto& champion = hero.AddComponent<Champion>();
    champion.snowball = &snowball;
    champion.snowballSpawner = &spawner;
    run._Champion = &champion;
    return champion;
}

}  // namespace fg
