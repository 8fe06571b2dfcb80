#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fg {

// The thrower's lobbed rock: pushed off once, then left to gravity. It hurts the fort, or a
// standing melee guard where it meets the guard wall, and keeps falling and striking after that
// while it fades; it is gone eight seconds after launch.
class EnemyProjectile : public Component {
  public:
    // A picture with the size and pivot it is drawn at.
    struct Sprite {
        std::string picture;
        Vec2 size{1, 1};
        Vec2 pivot{0.5f, 0.5f};
    };

    int damage = 0;
    // Strength of the launch push.
    float speed = 0;
    Sprite postCollisionSprite;
    float fadeOutPerFrame = 0.015f;
    // 0 until launched.
    float startTime = 0;
    bool hasCollided = false;
    // Forwards (towards the fort) and upwards, before normalising.
    Vec2 direction{1, 1.5f};

    EnemyProjectile();

    void Launch(int newDamage);

  protected:
    void OnFixedStep() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    void ShowCollision();
};

}  // namespace fg
