#pragma once

#include <cstdint>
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
    static constexpr std::uint32_t kDefaultLayer = 1;
    static constexpr std::uint32_t kAllLayers = ~std::uint32_t{0};

    bool isTrigger = true;
    Vec2 offset{};
    // Contact filter: a pair is looked at only when one side reacts to the other's layer. The
    // defaults keep every pair; Overlap and IsTouching ignore the filter.
    std::uint32_t layer = kDefaultLayer;
    std::uint32_t reactsTo = kAllLayers;

    // The enabled colliders overlapping this one, in creation order, at most `max`.
    int Overlap(std::vector<Collider*>& results, int max = 10) const;
    bool IsTouching(Collider& other);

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
    Rigidbody* rigidbody_ = nullptr;  // the body's owner when the collider shares its body
    bool ownsBody_ = false;
    bool ownBodyLive_ = false;  // for an own body: the collider is switched on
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
