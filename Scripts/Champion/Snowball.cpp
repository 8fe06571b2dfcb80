/*
 * Flies a quadratic Bézier curve from the hand over a raised middle point to the target, then
 * straight on along the curve's last direction. Messages drive it: the thrower sends bleed, slow
 * and the launch, and later a struck enemy sends DoDamage or armour sends Deflect. A startTime of
 * 0 means not yet launched, and both flight and life limit wait for it. After that, deflected
 * hands the motion to physics and doneDamage limits the snowball to one strike.
 */
#include "Scripts/Champion/Snowball.h"

#include <algorithm>
#include <string>

#include "Scripts/AudioController.h"
#include "Scripts/GameManager.h"
#include "Scripts/Types.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/PortableMath.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/trace/EventTrace.h"

namespace fg {

namespace {

constexpr float kLifeSeconds = 5;
// Throws shorter than this get the fixed low arc and the fast rate.
constexpr float kNearThrow = 5;
constexpr float kNearArcHeight = 2.5f;
constexpr float kFarArcHeightPerUnit = 0.5f;
// Beyond this distance far throws all look alike.
constexpr float kLongestThrow = 10;
constexpr float kNearRate = 3.4285715f;  // 24/7
constexpr float kFarRateBase = 4.5f;
constexpr float kFarRateFalloff = 21;
// Past the target the snowball goes on at twice the parameter rate.
constexpr float kStraightRateFactor = 2;
constexpr float kDeflectForcePerSpeed = 100;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;

Vec3 Flat(Vec3 p) {
    return {p.x, p.y, 0};
}

}  // namespace

Snowball::Snowball() {
    HandleMessage("SetPoison", &Snowball::SetPoison);
    HandleMessage("SetSlow", &Snowball::SetSlow);
    HandleMessage("LaunchInDirection", &Snowball::LaunchInDirection);
    HandleMessage("DoDamage", &Snowball::DoDamage);
    HandleMessage("Deflect", &Snowball::Deflect);
}

// The two cases meet at distance 5, where the far formula also gives 2.5, so the arc does not jump
// there. From 10 on the height stays at 5.
float Snowball::ArcHeight(float horizontalDistance) {
    return horizontalDistance < kNearThrow
               ? kNearArcHeight
               : kFarArcHeightPerUnit * std::min(horizontalDistance, kLongestThrow);
}

// Also continuous at 5: 4.5 * (1 - 5/21) is 24/7, which flies the arc in about 0.29 seconds. The
// cap at 10 keeps the rate at about 2.36 or more; uncapped it would reach zero at 21.
float Snowball::ArcRate(float horizontalDistance) {
    return horizontalDistance < kNearThrow
               ? kNearRate
               : kFarRateBase * (1 - std::min(horizontalDistance, kLongestThrow) / kFarRateFalloff);
}

void Snowball::SetPoison(int bleed) {
    poisonDamage = bleed;
}

void Snowball::SetSlow(float slowAmount) {
    slow = slowAmount;
}

void Snowball::LaunchInDirection(Vec3 target) {
    startingPoint = Flat(gameObject().position());
    endingPoint = Flat(target);
    // Positive towards smaller x, the enemies' side. A throw the other way is negative and so
    // counts as near.
    float distance = startingPoint.x - target.x;
    // This is a control point, not the peak: the curve passes its midpoint at half the added
    // height, so a throw of 8 adds 4 here and rises 2 above the straight line.
    middlePoint = (startingPoint + endingPoint) * 0.5f + Vec3{0, ArcHeight(distance), 0};
    startThrow();
}

void Snowball::startThrow() {
    startTime = time().Now();
    audioSource_ = gameObject().GetComponent<AudioSource>();
}

void Snowball::OnFixedStep() {
    // Tested before the deflection check, so a deflected snowball is removed on the same schedule,
    // counted from its launch.
    if (startTime > 0 && time().Now() - startTime >= kLifeSeconds) {
        world().Destroy(gameObject());
        return;
    }
    // Before the launch there is no arc to follow; after a deflection physics moves it.
    if (startTime <= 0 || deflected) {
        return;
    }
    FlyArc(time().fixedDeltaTime);
}

void Snowball::FlyArc(float stepSeconds) {
    float rate = ArcRate(startingPoint.x - endingPoint.x);
    // At the target the curve moves by twice (endingPoint - middlePoint) per unit of count, the
    // straight leg by only once that. Doubling the rate therefore keeps the speed unbroken.
    count += stepSeconds * (count < 1 ? rate : kStraightRateFactor * rate);
    // Only c stops at 1. From then on p1 rests on the middle point and p2 on the target, and count
    // extends the line: 1.5 lies half that leg beyond the target.
    float c = Clamp01(count);
    Vec3 p1 = startingPoint + (middlePoint - startingPoint) * c;
    Vec3 p2 = middlePoint + (endingPoint - middlePoint) * c;
    Vec3 position = p1 + (p2 - p1) * count;
    // Turns the picture's up axis towards the new position as seen from the world origin.
    gameObject().SetRotationZ(portable::Atan2(-position.x, position.y) * kRadiansToDegrees);
    gameObject().SetPosition(position);
}

void Snowball::DoDamage(GameObject* enemy) {
    if (doneDamage || enemy == nullptr) {
        return;
    }
    PlayHitSound();
    doneDamage = true;
    // Damage goes ahead of bleed and slow, so a killing blow is credited by the effects the enemy
    // already had, not by those this snowball brings.
    enemy->SendMessage("TakeDamage",
                       TakeDamageArgs{damage, std::string(DamageCause::ChampionDamage)});
    enemy->SendMessage("AddBleed", poisonDamage);
    enemy->SendMessage("Slow", slow);
    if (GameManager* run = GameManager::control) {
        run->PlayPlayerDamageAudio();
        run->gameObject().SendMessage("ChampionHitEnemy");
    }
    if (ImpactAnimation) {
        world().Instantiate(*ImpactAnimation, gameObject().position());
    }
    world().Destroy(gameObject());
}

void Snowball::Deflect(GameObject* armor) {
    if (armor == nullptr) {
        return;
    }
    Vec2 direction = (gameObject().position() - armor->position()).xy().Normalized();
    deflected = true;
    if (auto* body = gameObject().GetComponent<Rigidbody>()) {
        // The body has to be dynamic before the push, since forces move only dynamic bodies.
        body->SetBodyType(BodyType::Dynamic);
        body->AddForce(direction * (speed * kDeflectForcePerSpeed));
    }
    Trace(world(), "deflect", {{"target", armor->id()}});
}

void Snowball::PlayHitSound() {
    if (audioSource_ == nullptr) {
        return;
    }
    if (auto* audio = AudioController::Find(world())) {
        audio->PlaySFX(*audioSource_, 1);
    }
}

}  // namespace fg
