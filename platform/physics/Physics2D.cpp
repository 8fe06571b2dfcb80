#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace fg {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

Vec2 SignedScale(const GameObject& o) {
    Vec2 s = o.lossyScale();
    return {std::fabs(s.x) * (o.worldMirrored() ? -1.0f : 1.0f), std::fabs(s.y)};
}

b2Transform TransformOf(b2Body* body) {
    return body->GetTransform();
}

class AabbCollector : public b2QueryCallback {
  public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }
};

bool ShapesOverlap(b2Fixture* a, b2Fixture* b) {
    return b2TestOverlap(a->GetShape(), 0, b->GetShape(), 0, TransformOf(a->GetBody()),
                         TransformOf(b->GetBody()));
}

b2AABB AabbOf(b2Fixture* f) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, TransformOf(f->GetBody()), 0);
    return box;
}

}  // namespace

Physics2D::Physics2D(World& world)
    : world_(world), b2world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {}

Physics2D::~Physics2D() {
    for (Collider* c : colliders_) {
        c->body_ = nullptr;
        c->fixture_ = nullptr;
    }
    for (Rigidbody* rb : rigidbodies_) {
        rb->body_ = nullptr;
    }
}

void Physics2D::SetGravity(Vec2 gravity) {
    b2world_->SetGravity({gravity.x, gravity.y});
}

b2Body* Physics2D::BodyFor(Rigidbody& rb) {
    if (rb.body_) {
        return rb.body_;
    }
    GameObject& o = rb.gameObject();
    b2BodyDef def;
    def.type = rb.bodyType == BodyType::Dynamic     ? b2_dynamicBody
               : rb.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_staticBody;
    Vec3 p = o.position();
    def.position.Set(p.x, p.y);
    def.angle = o.rotationZ() * kDegreesToRadians;
    def.gravityScale = rb.gravityScale;
    def.enabled = o.activeInHierarchy() && rb.enabled();
    rb.body_ = b2world_->CreateBody(&def);
    rb.lastWritten_ = p;
    rigidbodies_.push_back(&rb);
    rb.ApplyMass();
    return rb.body_;
}

void Physics2D::RemoveRigidbody(Rigidbody& rb) {
    std::erase(rigidbodies_, &rb);
    if (!rb.body_) {
        return;
    }
    // Colliders sharing the body lose their fixtures with it.
    for (Collider* c : colliders_) {
        if (c->body_ == rb.body_) {
            c->body_ = nullptr;
            c->fixture_ = nullptr;
        }
    }
    b2world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
}

void Physics2D::AddCollider(Collider& c) {
    c.colliderId_ = nextColliderId_++;
    colliders_.push_back(&c);
    GameObject& o = c.gameObject();
    c.moves_ = false;
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (p->GetComponent<Rigidbody>()) {
            c.moves_ = true;
            break;
        }
    }
    if (auto* rb = o.GetComponent<Rigidbody>()) {
        c.body_ = BodyFor(*rb);
        c.ownsBody_ = false;
    } else {
        b2BodyDef def;
        def.type = c.moves_ ? b2_kinematicBody : b2_staticBody;
        Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = o.rotationZ() * kDegreesToRadians;
        c.body_ = b2world_->CreateBody(&def);
        c.ownsBody_ = true;
    }
    if (c.isActiveAndEnabled()) {
        BuildFixture(c);
    } else if (c.ownsBody_) {
        c.body_->SetEnabled(false);
    }
}

void Physics2D::RemoveCollider(Collider& c) {
    std::erase(colliders_, &c);
    std::erase_if(touching_, [&](const auto& pair) {
        return pair.first == c.colliderId_ || pair.second == c.colliderId_;
    });
    if (c.body_) {
        if (c.ownsBody_) {
            b2world_->DestroyBody(c.body_);
        } else if (c.fixture_) {
            c.body_->DestroyFixture(c.fixture_);
        }
    }
    c.body_ = nullptr;
    c.fixture_ = nullptr;
}

void Physics2D::SetColliderEnabled(Collider& c, bool enabled) {
    if (!c.body_) {
        return;
    }
    if (enabled) {
        if (c.ownsBody_) {
            c.body_->SetEnabled(true);
        }
        SyncCollider(c);
        if (!c.fixture_) {
            BuildFixture(c);
        }
        return;
    }
    // A switched-off collider leaves its contacts, so switching it on again reports them anew.
    std::erase_if(touching_, [&](const auto& pair) {
        return pair.first == c.colliderId_ || pair.second == c.colliderId_;
    });
    if (c.fixture_) {
        c.body_->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
    }
    if (c.ownsBody_) {
        c.body_->SetEnabled(false);
    }
}

void Physics2D::BuildFixture(Collider& c) {
    if (c.fixture_) {
        c.body_->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
    }
    Vec2 s = SignedScale(c.gameObject());
    c.builtScale_ = s;
    Vec2 center{c.offset.x * s.x, c.offset.y * s.y};
    b2FixtureDef def;
    def.isSensor = c.isTrigger;
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2CircleShape circle;
    b2PolygonShape box;
    if (auto* cc = dynamic_cast<CircleCollider*>(&c)) {
        circle.m_p.Set(center.x, center.y);
        circle.m_radius = std::max(0.001f, cc->radius * std::max(std::fabs(s.x), std::fabs(s.y)));
        def.shape = &circle;
    } else if (auto* bc = dynamic_cast<BoxCollider*>(&c)) {
        float hx = std::max(0.001f, bc->size.x * std::fabs(s.x) / 2);
        float hy = std::max(0.001f, bc->size.y * std::fabs(s.y) / 2);
        box.SetAsBox(hx, hy, {center.x, center.y}, 0);
        def.shape = &box;
    } else {
        return;
    }
    c.fixture_ = c.body_->CreateFixture(&def);
    if (!c.ownsBody_) {
        if (auto* rb = c.gameObject().GetComponent<Rigidbody>()) {
            rb->ApplyMass();
        }
    }
}

void Physics2D::SyncCollider(Collider& c) {
    if (!c.body_) {
        return;
    }
    GameObject& o = c.gameObject();
    c.syncedStamp_ = o.transformStamp();
    if (c.fixture_ && !(SignedScale(o) == c.builtScale_)) {
        BuildFixture(c);
    }
    if (!c.ownsBody_) {
        return;  // the rigid body follows its object in SyncTransforms
    }
    Vec3 p = o.position();
    float angle = o.rotationZ() * kDegreesToRadians;
    b2Vec2 bp = c.body_->GetPosition();
    if (bp.x != p.x || bp.y != p.y || c.body_->GetAngle() != angle) {
        c.body_->SetTransform({p.x, p.y}, angle);
    }
}

void Physics2D::SyncMovedTransforms() {
    // Queries come in crowds within one step; nothing moved since the last look, nothing to do.
    if (world_.transformClock() != syncedClock_) {
        SyncTransforms();
    }
}

void Physics2D::SyncTransforms() {
    syncedClock_ = world_.transformClock();
    for (Rigidbody* rb : rigidbodies_) {
        if (!rb->body_ || !rb->body_->IsEnabled()) {
            continue;
        }
        rb->ApplySettings();
        GameObject& o = rb->gameObject();
        std::uint64_t stamp = o.transformStamp();
        bool dynamic = rb->body_->GetType() == b2_dynamicBody;
        // Unmoved since the last look: a dynamic body is where Box2D put it, any other one
        // where it was set, unless it has a velocity of its own.
        if (stamp <= rb->syncedStamp_ &&
            (dynamic || (rb->body_->GetLinearVelocity() == b2Vec2_zero &&
                         rb->body_->GetAngularVelocity() == 0))) {
            continue;
        }
        rb->syncedStamp_ = stamp;
        Vec3 p = o.position();
        // A dynamic body is teleported only when game code moved its object.
        if (dynamic && p == rb->lastWritten_) {
            continue;
        }
        float angle = o.rotationZ() * kDegreesToRadians;
        b2Vec2 bp = rb->body_->GetPosition();
        if (bp.x != p.x || bp.y != p.y || rb->body_->GetAngle() != angle) {
            rb->body_->SetTransform({p.x, p.y}, angle);
        }
        rb->lastWritten_ = p;
    }
    for (Collider* c : colliders_) {
        if (c->fixture_ && c->gameObject().transformStamp() > c->syncedStamp_) {
            SyncCollider(*c);
        }
    }
}

void Physics2D::Step(float dt) {
    SyncTransforms();
    // Box2D only simulates dynamic bodies (contacts are found below); without one its step has
    // nothing to do but read its profiling clock.
    bool anyDynamic = std::any_of(rigidbodies_.begin(), rigidbodies_.end(), [](Rigidbody* rb) {
        return rb->body_ && rb->body_->IsEnabled() && rb->body_->GetType() == b2_dynamicBody;
    });
    if (anyDynamic) {
        b2world_->Step(dt, 8, 3);
        syncedClock_ = kNeverSynced;  // Box2D moved bodies behind the clock's back
    }
    for (Rigidbody* rb : rigidbodies_) {
        if (!rb->body_ || !rb->body_->IsEnabled() || rb->body_->GetType() != b2_dynamicBody) {
            continue;
        }
        GameObject& o = rb->gameObject();
        b2Vec2 bp = rb->body_->GetPosition();
        o.SetPosition({bp.x, bp.y, o.position().z});
        o.SetRotationZ(rb->body_->GetAngle() / kDegreesToRadians);
        rb->lastWritten_ = o.position();
        rb->syncedStamp_ = o.transformStamp();
    }
    FindContacts();
}

void Physics2D::FindContacts() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> current;
    std::unordered_map<std::uint64_t, Collider*> byId;
    AabbCollector query;
    for (Collider* c : colliders_) {
        if (!c->fixture_ || !c->isActiveAndEnabled()) {
            continue;
        }
        byId[c->colliderId_] = c;
        query.found.clear();
        b2world_->QueryAABB(&query, AabbOf(c->fixture_));
        for (b2Fixture* f : query.found) {
            Collider* other = ColliderOf(f);
            if (other->colliderId_ <= c->colliderId_ || !other->isActiveAndEnabled()) {
                continue;
            }
            if (!(c->isTrigger || other->isTrigger) || !(c->moves_ || other->moves_)) {
                continue;
            }
            if (ShapesOverlap(c->fixture_, f)) {
                current.emplace_back(c->colliderId_, other->colliderId_);
            }
        }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entered;
    std::set_difference(current.begin(), current.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entered));
    touching_ = std::move(current);
    for (auto [idA, idB] : entered) {
        Collider* a = byId[idA];
        Collider* b = byId[idB];
        // An earlier contact's handler may have switched either side off.
        if (!std::binary_search(touching_.begin(), touching_.end(), std::pair{idA, idB}) ||
            a->gameObject().destroyed() || b->gameObject().destroyed()) {
            continue;
        }
        world_.DeliverTriggerEnter(a->gameObject(), *b);
        if (!b->gameObject().destroyed() && !a->gameObject().destroyed()) {
            world_.DeliverTriggerEnter(b->gameObject(), *a);
        }
    }
}

int Physics2D::Overlap(const Collider& collider, std::vector<Collider*>& results, int max) {
    results.clear();
    if (!collider.fixture_ || !collider.isActiveAndEnabled()) {
        return 0;
    }
    SyncMovedTransforms();
    AabbCollector query;
    b2world_->QueryAABB(&query, AabbOf(collider.fixture_));
    for (b2Fixture* f : query.found) {
        Collider* other = ColliderOf(f);
        if (other != &collider && other->isActiveAndEnabled() &&
            ShapesOverlap(collider.fixture_, f)) {
            results.push_back(other);
        }
    }
    std::sort(results.begin(), results.end(),
              [](Collider* x, Collider* y) { return x->colliderId_ < y->colliderId_; });
    if (static_cast<int>(results.size()) > max) {
        results.resize(static_cast<std::size_t>(max));
    }
    return static_cast<int>(results.size());
}

bool Physics2D::IsTouching(const Collider& a, const Collider& b) {
    if (&a == &b || !a.fixture_ || !b.fixture_ || !a.isActiveAndEnabled() ||
        !b.isActiveAndEnabled()) {
        return false;
    }
    SyncMovedTransforms();
    return ShapesOverlap(a.fixture_, b.fixture_);
}

}  // namespace fg
