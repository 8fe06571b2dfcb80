#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;

namespace fg {

enum class BodyType { Static, Kinematic, Dynamic };

// A body the physics engine simulates when dynamic. Kinematic and static bodies follow their
// object's position, which game code sets every fixed step.
class Rigidbody : public Component {
  public:
    BodyType bodyType = BodyType::Kinematic;
    float mass = 1;
    float gravityScale = 1;

    void SetBodyType(BodyType type);
    // A force that acts for the next physics step only.
    void AddForce(Vec2 force);
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);

  protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    friend class Physics2D;
    void ApplyMass();
    // Brings the body in line with the public fields, which game code may set at any time;
    // true when that changed the body's type.
    bool ApplySettings();
    b2Body* body_ = nullptr;
    bool live_ = false;  // active and enabled: its colliders take part in contacts and queries
    Vec3 lastWritten_{};
    std::uint64_t syncedStamp_ = 0;  // the object's transform stamp when last synchronised
};

}  // namespace fg
