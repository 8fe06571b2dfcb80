#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;
class b2Fixture;

namespace fg {

class Rigidbody;

// A 2D collider. Triggers report contacts (enter) to the components of both objects; solid
// colliders also push dynamic bodies. Contacts are found for every pair in which at least one
// side is a trigger and at least one side moves (has a rigid body on itself or an ancestor),
// whatever the body types: objects moved by setting their position still report.
class Collider : public Component {
  public:
    bool isTrigger = true;
    Vec2 offset{};

    // The enabled colliders overlapping this one, in creation order, at most `max`.
    int Overlap(std::vector<Collider*>& results, int max = 10) const;
    bool IsTouching(const Collider& other) const;

    std::uint64_t colliderId() const { return colliderId_; }
    virtual float Area() const = 0;

  protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    friend class Physics2D;
    b2Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    bool ownsBody_ = false;
    bool moves_ = false;
    Vec2 builtScale_{0, 0};
    std::uint64_t syncedStamp_ = 0;  // the object's transform stamp when last synchronised
    std::uint64_t colliderId_ = 0;
};

class CircleCollider : public Collider {
  public:
    float radius = 0.5f;
    float Area() const override;
};

class BoxCollider : public Collider {
  public:
    Vec2 size{1, 1};
    float Area() const override;
};

}  // namespace fg
