#pragma once

#include "Scripts/Misc/Projectile.h"
#include "platform/core/Math.h"

namespace fg {

class AudioSource;
class GameObject;
struct Template;

// The hero's snowball: flies a fixed arc from the hero's hand to the point the player touched,
// then straight on past it, strikes the first enemy that reports it and hands over damage,
// bleed and slow. Armour can knock it into free physical flight, where it can still strike.
class Snowball : public Projectile {
  public:
    Snowball();

    float speed = 2000;
    const Template* ImpactAnimation = nullptr;
    float startTime = 0;
    bool doneDamage = false;
    bool deflected = false;
    Vec3 startingPoint{};
    Vec3 endingPoint{};
    Vec3 middlePoint{};
    float count = 0;
    int poisonDamage = 0;
    float slow = 1;

    // How high the arc rises above the middle of a throw, and how fast it is flown (arc parameter
    // per second), for a throw that lands `horizontalDistance` units towards the enemies' side.
    static float ArcHeight(float horizontalDistance);
    static float ArcRate(float horizontalDistance);

    void SetPoison(int bleed);
    void SetSlow(float slowAmount);
    void LaunchInDirection(Vec3 target);
    void startThrow();
    void DoDamage(GameObject* enemy);
    void Deflect(GameObject* armor);

  protected:
    void OnFixedStep() override;

  private:
    void FlyArc(float stepSeconds);
    void PlayHitSound();

    AudioSource* audioSource_ = nullptr;
};

}  // namespace fg
