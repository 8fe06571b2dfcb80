/*
 * Ties a collider's life to its world's physics: creation registers it, enabling and disabling
 * switch its fixture, destruction unregisters it, and queries go the same way.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"

namespace fg {

void Collider::OnCreated() {
    world().physics().AddCollider(*this);
}

void Collider::OnEnabled() {
    world().physics().SetColliderEnabled(*this, true);
}

void Collider::OnDisabled() {
    world().physics().SetColliderEnabled(*this, false);
}

void Collider::OnDestroyed() {
    world().physics().RemoveCollider(*this);
}

int Collider::Overlap(std::vector<Collider*>& results, int max) const {
    return world().physics().Overlap(*this, results, max);
}

bool Collider::IsTouching(Collider& other) {
    return world().physics().IsTouching(*this, other);
}

// Takes the radius as set; the object's scale counts only in the fixture.
float CircleCollider::Area() const {
    return 3.14159265f * radius * radius;
}

float BoxCollider::Area() const {
    return size.x * size.y;
}

}  // namespace fg
