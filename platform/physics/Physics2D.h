#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

class b2World;
class b2Body;

namespace fg {

class World;
class Collider;
class Rigidbody;

// Adapter over Box2D. Box2D simulates dynamic bodies; trigger contacts between any kinds of
// bodies are found here, because Box2D makes none between two non-dynamic bodies. Bodies Box2D
// has nothing to do with (not dynamic, not moving on their own, only triggers) are kept switched
// off in Box2D, so that moving them costs no tree updates; contacts and queries test all live
// colliders by their boxes here instead.
class Physics2D {
  public:
    explicit Physics2D(World& world);
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;
    ~Physics2D();

    void SetGravity(Vec2 gravity);
    // One fixed step: follow moved objects, simulate, write dynamic bodies back, report contacts.
    void Step(float dt);

    int Overlap(const Collider& collider, std::vector<Collider*>& results, int max);
    bool IsTouching(Collider& a, Collider& b);
    std::size_t colliderCount() const { return colliders_.size(); }

  private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void SetColliderEnabled(Collider& c, bool enabled);
    b2Body* BodyFor(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    void BuildFixture(Collider& c);
    // Switches a body on in Box2D only while it is live and Box2D has work for it.
    void PlaceInBox2d(b2Body& body, bool live);
    static bool Live(const Collider& c);
    void SyncTransforms();
    void SyncMovedTransforms();
    void SyncRigidbody(Rigidbody& rb);
    void SyncCollider(Collider& c);
    // Brings one collider's body in line with its object, as SyncTransforms would.
    void SyncOne(Collider& c);
    void FindContacts();

    World& world_;
    std::unique_ptr<b2World> b2world_;
    std::vector<Collider*> colliders_;  // creation order
    std::vector<Rigidbody*> rigidbodies_;
    // Pairs of collider ids in contact, sorted: switching colliders off and on in a crowd
    // erases from it often, which a tree makes slow.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching_;
    std::uint64_t nextColliderId_ = 1;
    static constexpr std::uint64_t kNeverSynced = ~std::uint64_t{0};
    std::uint64_t syncedClock_ = kNeverSynced;  // the world's transform clock at the last look
};

}  // namespace fg
