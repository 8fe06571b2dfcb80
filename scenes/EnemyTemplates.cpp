/*
 * Assembles enemies from components in code. BuildEnemyTemplates stores a name and a builder
 * function per kind in the run controller's wave list, and a builder later fills the bare object
 * it is handed. The builders share one path: AddBody gives the object what it needs to move and be
 * hit, then AddKind adds the script, copies its numbers from the kind's table row and hangs the
 * health bar, spreads and token under it. Those parts start inactive and reach the script through
 * its fields. Contacts rest on layer masks, so the fort front and guard wall are marked here too.
 */
#include "scenes/EnemyTemplates.h"

#include <string>
#include <vector>

#include "Scripts/Enemies/ArmorPlate.h"
#include "Scripts/Enemies/BigBear.h"
#include "Scripts/Enemies/Bird.h"
#include "Scripts/Enemies/Boar.h"
#include "Scripts/Enemies/EffectLook.h"
#include "Scripts/Enemies/EnemyProjectile.h"
#include "Scripts/Enemies/Explosion.h"
#include "Scripts/Enemies/FreezeExplosion.h"
#include "Scripts/Enemies/FrogBomber.h"
#include "Scripts/Enemies/Imposter.h"
#include "Scripts/Enemies/PoisonExplosion.h"
#include "Scripts/Enemies/Wolf.h"
#include "Scripts/GameManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FrameAnimator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/util/Log.h"
#include "scenes/ContactLayers.h"
#include "scenes/EnemyConfig.h"

namespace fg {

namespace cfg = EnemyConfig;
namespace layers = ContactLayers;

namespace {

// Numbering starts at 1 to match the picture files: stem "blast" with count 5 gives
// art/effects/blast1.svg to art/effects/blast5.svg. A count of 0 gives an empty list.
std::vector<std::string> Frames(const char* stem, int count) {
    std::vector<std::string> frames;
    for (int i = 1; i <= count; ++i) {
        frames.push_back(std::string("art/effects/") + stem + std::to_string(i) + ".svg");
    }
    return frames;
}

// Plays its pictures once and holds the last.
FrameAnimator& AddFramesOnce(GameObject& o, std::vector<std::string> frames, float fps) {
    AnimatorController controller;
    controller.states = {
        {.name = "Play", .pictures = std::move(frames), .framesPerSecond = fps, .loop = false}};
    return o.AddComponent<FrameAnimator>(controller);
}

// The child is switched on or off before it is returned, so a part made with active = false is
// already inactive when the caller adds its components.
GameObject& Child(GameObject& parent, const char* name, Vec2 local, bool active = true) {
    GameObject& child = parent.world().CreateObject(name, &parent);
    child.SetLocalPosition({local.x, local.y, 0});
    child.SetActive(active);
    return child;
}

// The circle stands on layer, while reactsTo is a mask of the layers it answers to; several are
// joined with |, as the frog's blast does with kEnemy | kFort.
CircleCollider& AddTrigger(GameObject& o, float radius, std::uint32_t layer,
                           std::uint32_t reactsTo) {
    auto& trigger = o.AddComponent<CircleCollider>();
    trigger.radius = radius;
    trigger.isTrigger = true;
    layers::Set(trigger, layer, reactsTo);
    return trigger;
}

// Both pointers refer to objects under the enemy and own nothing. The fill hangs below the bar, so
// hiding the bar hides both.
struct HealthBar {
    GameObject* bar;
    SpriteRenderer* fill;
};

HealthBar AddHealthBar(GameObject& enemy, Vec2 centre) {
    GameObject& bar = Child(enemy, "HealthBar", centre, false);
    bar.AddComponent<SpriteRenderer>("art/effects/healthbar_frame.svg", cfg::kHealthFrameSize,
                                     cfg::kHealthBarOrder);
    // The fill's pivot is its left edge, so this x is where the fill begins: half a frame left of
    // the centre, then in by the inset. A frame 2 wide with an inset of 0.1 would start it at
    // -0.9.
    GameObject& fillObject =
        Child(bar, "Fill", {-cfg::kHealthFrameSize.x / 2 + cfg::kHealthFillInset, 0});
    auto& fill = fillObject.AddComponent<SpriteRenderer>(
        "art/effects/healthbar_fill.svg", cfg::kHealthFillSize, cfg::kHealthBarOrder + 1);
    fill.SetPivot({0, 0.5f});  // emptied from the right
    return {&bar, &fill};
}

// A spread's picture and sound only show when it can pass something on.
template <class Spread>
GameObject& AddSpread(GameObject& enemy, const char* name, const char* stem, const char* sound,
                      Vec2 size, Vec2 pivot) {
    GameObject& spread = Child(enemy, name, {0, 0}, false);
    // A spread passes its effect on to the enemies it reaches.
    AddTrigger(spread, cfg::kSpreadRadius, layers::kEffect, layers::kEnemy);
    auto& logic = spread.AddComponent<Spread>();
    spread.AddComponent<AudioSource>(sound);
    // Sprite and animation sit on an inactive child of their own, so the spread can be active with
    // its trigger and logic while nothing is drawn.
    GameObject& picture = Child(spread, "Picture", {0, 0}, false);
    auto& sprite = picture.AddComponent<SpriteRenderer>(
        std::string("art/effects/") + stem + "1.svg", size, cfg::kSpreadOrder);
    sprite.SetPivot(pivot);
    AddFramesOnce(picture, Frames(stem, 3), cfg::kSpreadFramesPerSecond);
    auto& look = spread.AddComponent<EffectLook>();
    look.picture = picture;
    // The condition keeps a reference to the logic component on this same object, so the look must
    // not be used after that component is gone.
    look.showWhen = [&logic] { return logic.Spreads(); };
    return spread;
}

GameObject& AddToken(GameObject& enemy) {
    GameObject& token = Child(enemy, "CollectCoin", cfg::kTokenStart, false);
    token.AddComponent<SpriteRenderer>("art/effects/reroll_token.svg",
                                       Vec2{cfg::kTokenSize, cfg::kTokenSize}, cfg::kTokenOrder);
    // This state lists no pictures, only a timed move that does not repeat.
    AnimatorController rise;
    rise.states = {{.name = "Rise",
                    .loop = false,
                    .moveTo = Vec3{cfg::kTokenRise.x, cfg::kTokenRise.y, 0},
                    .moveSeconds = cfg::kTokenRiseSeconds}};
    token.AddComponent<FrameAnimator>(rise);
    token.AddComponent<AudioSource>("coin");
    token.AddComponent<EffectLook>();
    return token;
}

// Tag, moving trigger body, skeleton and walking sound: everything before the kind's component.
SkeletonAnimation* AddBody(GameObject& enemy, const cfg::Kind& kind) {
    enemy.SetTag(cfg::kEnemyTag);
    // Kinematic, so gravity and forces do not move the enemy; the thrown rock is Dynamic instead.
    enemy.AddComponent<Rigidbody>().bodyType = BodyType::Kinematic;
    auto& body = enemy.AddComponent<BoxCollider>();
    body.size = kind.bodySize;
    body.offset = kind.bodyOffset;
    body.isTrigger = true;
    // Struck by shots, stopped by the fort; other enemies pass by.
    layers::Set(body, layers::kEnemy, layers::kShot | layers::kFort);
    SkeletonAnimation* skeleton = nullptr;
    // Without a skeleton cache the enemy is still built and can still be hit. The result is then
    // null, so a caller that wants the skeleton has to check it.
    if (SkeletonDataCache* cache = enemy.world().services().skeletons) {
        skeleton = &enemy.AddComponent<SkeletonAnimation>(*cache, kind.skeleton);
    } else {
        log::Warn("no skeleton data for the enemy '{}'; it stays unseen", kind.name);
    }
    if (kind.steps != nullptr) {
        enemy.AddComponent<AudioSource>(kind.steps, 1.0f, true);
    }
    return skeleton;
}

// Kind is the script class, while cfg::Kind is the table row with its numbers. The attack interval
// is not copied here, because the bird's builder does not set one; the builders that need it set
// it themselves.
template <class Kind>
Kind& AddKind(GameObject& enemy, const cfg::Kind& kind) {
    auto& script = enemy.AddComponent<Kind>();
    script.maxHealth = kind.maxHealth;
    script.damage = kind.damage;
    script.worth = kind.worth;
    HealthBar bar = AddHealthBar(enemy, kind.healthBarCentre);
    script.healthBar = bar.bar;
    script.healthForeground = bar.fill;
    script.poisonExplosion =
        AddSpread<PoisonExplosion>(enemy, "PoisonExplosion", "poison_spread", "poison",
                                   cfg::kPoisonSpreadSize, cfg::kPoisonSpreadPivot);
    script.freezeExplosion =
        AddSpread<FreezeExplosion>(enemy, "FreezeExplosion", "freeze_spread", "freeze",
                                   cfg::kFreezeSpreadSize, cfg::kFreezeSpreadPivot);
    script.CollectCoin = AddToken(enemy);
    return script;
}

// Enough for kinds that need nothing from the skeleton, whose pointer is dropped here.
// BuildBigBear calls AddBody itself because it has to choose a skin.
template <class Walker>
Walker& AddWalker(GameObject& enemy, const cfg::Kind& kind) {
    AddBody(enemy, kind);
    auto& walker = AddKind<Walker>(enemy, kind);
    walker.timeBetweenAttacks = kind.timeBetweenAttacks;
    return walker;
}

void BuildBigBear(GameObject& bear) {
    const cfg::Kind& kind = cfg::kKinds[cfg::kBigBear];
    SkeletonAnimation* skeleton = AddBody(bear, kind);
    if (skeleton != nullptr) {
        skeleton->skeleton().SetSkin(cfg::kArmouredSkin);
    }
    auto& logic = AddKind<BigBear>(bear, kind);
    logic.timeBetweenAttacks = kind.timeBetweenAttacks;
    // The armour is a child with its own collider beside the bear's body. It stands on kEffect
    // rather than kEnemy, so the masks of the spreads and the frog's blast do not name it.
    GameObject& armour = Child(bear, "Armor", cfg::kArmourCentre);
    auto& plate = armour.AddComponent<BoxCollider>();
    plate.size = cfg::kArmourSize;
    plate.isTrigger = true;
    layers::Set(plate, layers::kEffect, layers::kShot);  // turns shots away
    // Plate and bear point at each other, which is why the bear's script has to exist before the
    // armour is built.
    armour.AddComponent<ArmorPlate>().bear = &logic;
    logic.armor = armour;
}

void BuildFrogBomber(GameObject& frog) {
    auto& logic = AddWalker<FrogBomber>(frog, cfg::kKinds[cfg::kFrogBomber]);
    // Inactive until needed. Its mask names kEnemy as well as kFort, so the blast reaches other
    // enemies too.
    GameObject& blast = Child(frog, "Explosion", cfg::kBombRest, false);
    AddTrigger(blast, cfg::kBlastRadius, layers::kEffect, layers::kEnemy | layers::kFort);
    blast.AddComponent<Explosion>();
    blast.AddComponent<SpriteRenderer>("art/effects/blast1.svg",
                                       Vec2{cfg::kBlastSize, cfg::kBlastSize}, cfg::kBlastOrder);
    AddFramesOnce(blast, Frames("blast", 5), cfg::kBlastFramesPerSecond);
    blast.AddComponent<AudioSource>("blast");
    blast.AddComponent<EffectLook>();
    logic.explosion = blast;
}

void BuildBird(GameObject& bird) {
    const cfg::Kind& kind = cfg::kKinds[cfg::kBird];
    AddBody(bird, kind);
    AddKind<Bird>(bird, kind);
}

void BuildRock(GameObject& rock) {
    rock.SetTag(cfg::kEnemyProjectileTag);
    rock.AddComponent<SpriteRenderer>("art/effects/enemy_projectile.svg", cfg::kRockSize,
                                      cfg::kRockOrder);
    auto& body = rock.AddComponent<Rigidbody>();
    body.bodyType = BodyType::Dynamic;
    body.mass = cfg::kRockMass;
    // The mask leaves out kEnemy, so the rock does not react to the enemies it passes, its thrower
    // included.
    AddTrigger(rock, cfg::kRockRadius, layers::kRock, layers::kFort | layers::kGuardWall);
    auto& logic = rock.AddComponent<EnemyProjectile>();
    logic.speed = cfg::kRockPush;
    logic.postCollisionSprite = {"art/effects/enemy_projectile_smashed.svg", cfg::kRockSmashedSize,
                                 cfg::kRockSmashedPivot};
}

void BuildImposter(GameObject& imposter, const Template* rock) {
    const cfg::Kind& kind = cfg::kKinds[cfg::kImposter];
    AddBody(imposter, kind);
    auto& logic = AddKind<Imposter>(imposter, kind);
    logic.timeBetweenAttacks = kind.timeBetweenAttacks;
    logic.minRange = cfg::kImposterMinRange;
    logic.maxRange = cfg::kImposterMaxRange;
    // Only the pointer is kept, so the rock's template has to outlive the Imposters built with it.
    logic.projectileTemplate = rock;
    // The hand carries no components; it only marks a position that moves with the Imposter.
    logic.projectileSpawner = Child(imposter, "Hand", cfg::kImposterHand);
}

void MarkFortAndGuardWall(World& world, GameManager& run) {
    float height = cfg::kFortFrontTop - cfg::kFortFrontBottom;
    Template front{"FortFront", [height](GameObject& o) {
                       o.SetTag(cfg::kFortTag);
                       auto& box = o.AddComponent<BoxCollider>();
                       box.size = {cfg::kFortFrontWidth, height};
                       box.isTrigger = true;
                       // The front reacts to nothing itself. Enemy bodies, rocks and the frog's
                       // blast name kFort in their own masks.
                       layers::Set(box, layers::kFort, layers::kNothing);
                   }};
    // The position is the centre of the box, so half a width and half a height are added to put
    // its left edge on fortLocation and its foot on kFortFrontBottom. With a location of 8 and a
    // width of 1, the centre is at 8.5 and the box runs from 8 to 9.
    world.Instantiate(front, {run.fortLocation + cfg::kFortFrontWidth / 2,
                              cfg::kFortFrontBottom + height / 2, 0});
    // The wall's collider already exists and only gets its tag and layer here. Among the masks set
    // in these builders, the rock's alone names kGuardWall.
    if (Collider* wall = run.guardWall.get()) {
        wall->gameObject().SetTag(cfg::kGuardWallTag);
        layers::Set(*wall, layers::kGuardWall, layers::kNothing);
    } else {
        log::Warn("no guard wall to tag; enemy rocks will pass it");
    }
}

}  // namespace

void BuildEnemyTemplates(World& world, GameManager& run) {
    // The template is registered with the world first, because the Imposter's builder below
    // captures its address.
    const Template* rock = &world.AddSceneTemplate({"EnemyProjectile", BuildRock});
    auto kindName = [](cfg::KindIndex index) { return cfg::kKinds[index].name; };

    // Sizes the list before it is filled by index and drops any earlier entries. Each kind's place
    // must match its row in kKinds, since the same index picks both.
    run.waves.enemyTypes.assign(cfg::kKindCount, Template{});
    run.waves.enemyTypes[cfg::kBoar] = {
        kindName(cfg::kBoar), [](GameObject& o) { AddWalker<Boar>(o, cfg::kKinds[cfg::kBoar]); }};
    run.waves.enemyTypes[cfg::kWolf] = {
        kindName(cfg::kWolf), [](GameObject& o) { AddWalker<Wolf>(o, cfg::kKinds[cfg::kWolf]); }};
    run.waves.enemyTypes[cfg::kImposter] = {kindName(cfg::kImposter),
                                            [rock](GameObject& o) { BuildImposter(o, rock); }};
    run.waves.enemyTypes[cfg::kBigBear] = {kindName(cfg::kBigBear), BuildBigBear};
    run.waves.enemyTypes[cfg::kFrogBomber] = {kindName(cfg::kFrogBomber), BuildFrogBomber};
    run.waves.enemyTypes[cfg::kBird] = {kindName(cfg::kBird), BuildBird};

    MarkFortAndGuardWall(world, run);
}

}  // namespace fg
