#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace fg {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

Vec2 SignedScale(const GameObject& o) {
    Vec2 s = o.lossyScale();
    return {std::fabs(s.x) * (o.worldMirrored() ? -1.0f : 1.0f), std::fabs(s.y)};
}

b2Transform TransformOf(b2Body* body) {
    return body->GetTransform();
}

// Far enough from touching that rounding cannot change the answer: on a field some tens of
// metres across the gaps below are off by about 1e-5, and Box2D counts shapes closer than
// about 1e-6 as touching. Nearer than this, Box2D's own test decides.
constexpr float kClearGap = 1e-3f;

const b2PolygonShape* AsBox(const b2Shape& shape) {
    if (shape.GetType() != b2Shape::e_polygon) {
        return nullptr;
    }
    const auto& polygon = static_cast<const b2PolygonShape&>(shape);
    const b2Vec2* v = polygon.m_vertices;
    bool box = polygon.m_count == 4 && v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y &&
               v[3].x == v[0].x;
    return box ? &polygon : nullptr;
}

// Gap between a circle and a circle or a box (negative when they overlap), if it is one of those.
std::optional<float> Gap(const b2CircleShape& circle, const b2Transform& circleAt,
                         const b2Shape& other, const b2Transform& otherAt) {
    b2Vec2 centre = b2Mul(circleAt, circle.m_p);
    if (other.GetType() == b2Shape::e_circle) {
        const auto& second = static_cast<const b2CircleShape&>(other);
        return b2Distance(centre, b2Mul(otherAt, second.m_p)) - circle.m_radius - second.m_radius;
    }
    const b2PolygonShape* box = AsBox(other);
    if (box == nullptr) {
        return std::nullopt;
    }
    b2Vec2 local = b2MulT(otherAt, centre);
    b2Vec2 lower = b2Min(box->m_vertices[0], box->m_vertices[2]);
    b2Vec2 upper = b2Max(box->m_vertices[0], box->m_vertices[2]);
    float dx = std::max({lower.x - local.x, local.x - upper.x, 0.0f});
    float dy = std::max({lower.y - local.y, local.y - upper.y, 0.0f});
    return std::sqrt(dx * dx + dy * dy) - circle.m_radius - box->m_radius;
}

bool ShapesOverlap(b2Fixture* a, b2Fixture* b) {
    const b2Shape& shapeA = *a->GetShape();
    const b2Shape& shapeB = *b->GetShape();
    b2Transform atA = TransformOf(a->GetBody());
    b2Transform atB = TransformOf(b->GetBody());
    // Circles meeting circles or boxes are most pairs in a crowd; the exact distance test is
    // left for those close to touching and for other shapes.
    std::optional<float> gap;
    if (shapeA.GetType() == b2Shape::e_circle) {
        gap = Gap(static_cast<const b2CircleShape&>(shapeA), atA, shapeB, atB);
    } else if (shapeB.GetType() == b2Shape::e_circle) {
        gap = Gap(static_cast<const b2CircleShape&>(shapeB), atB, shapeA, atA);
    }
    if (gap && std::fabs(*gap) > kClearGap) {
        return *gap < 0;
    }
    return b2TestOverlap(&shapeA, 0, &shapeB, 0, atA, atB);
}

// Shapes count as overlapping a hair apart; the margin keeps such pairs among the candidates.
constexpr float kBoxMargin = b2_linearSlop;

b2AABB AabbOf(b2Fixture* f) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, TransformOf(f->GetBody()), 0);
    box.lowerBound -= b2Vec2(kBoxMargin, kBoxMargin);
    box.upperBound += b2Vec2(kBoxMargin, kBoxMargin);
    return box;
}

// Box2D has work for a body that it simulates, that moves on its own or that pushes others.
bool Box2dHasWorkFor(const b2Body& body) {
    if (body.GetType() == b2_dynamicBody || !(body.GetLinearVelocity() == b2Vec2_zero) ||
        body.GetAngularVelocity() != 0) {
        return true;
    }
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (!f->IsSensor()) {
            return true;
        }
    }
    return false;
}

// What the contact sweep reads of a collider, side by side for the inner loop.
struct Candidate {
    b2AABB box;
    std::uint32_t order;  // rank in creation (id) order
    std::uint32_t layer;
    std::uint32_t reactsTo;
    bool live;
    bool trigger;
    bool moves;
};

// Neither side reacts to the other's layer.
bool Filtered(const Candidate& a, const Candidate& b) {
    return (a.reactsTo & b.layer) == 0 && (b.reactsTo & a.layer) == 0;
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
    def.enabled = false;
    rb.body_ = b2world_->CreateBody(&def);
    rb.live_ = o.activeInHierarchy() && rb.enabled();
    rb.lastWritten_ = p;
    rigidbodies_.push_back(&rb);
    rb.ApplyMass();
    PlaceInBox2d(*rb.body_, rb.live_);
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
            c->rigidbody_ = nullptr;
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
        c.rigidbody_ = rb;
        c.ownsBody_ = false;
    } else {
        b2BodyDef def;
        def.type = c.moves_ ? b2_kinematicBody : b2_staticBody;
        Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = o.rotationZ() * kDegreesToRadians;
        def.enabled = false;
        c.body_ = b2world_->CreateBody(&def);
        c.rigidbody_ = nullptr;
        c.ownsBody_ = true;
        c.ownBodyLive_ = c.isActiveAndEnabled();
    }
    if (c.isActiveAndEnabled()) {
        BuildFixture(c);
    }
}

void Physics2D::PlaceInBox2d(b2Body& body, bool live) {
    bool wanted = live && Box2dHasWorkFor(body);
    if (body.IsEnabled() != wanted) {
        body.SetEnabled(wanted);
    }
}

bool Physics2D::Live(const Collider& c) {
    return c.ownsBody_ ? c.ownBodyLive_ : c.rigidbody_ != nullptr && c.rigidbody_->live_;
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
            c.ownBodyLive_ = true;
            PlaceInBox2d(*c.body_, true);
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
        c.ownBodyLive_ = false;
        PlaceInBox2d(*c.body_, false);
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
    PlaceInBox2d(*c.body_, Live(c));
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
        SyncRigidbody(*rb);
    }
    for (Collider* c : colliders_) {
        if (c->fixture_ && c->gameObject().transformStamp() > c->syncedStamp_) {
            SyncCollider(*c);
        }
    }
}

void Physics2D::SyncRigidbody(Rigidbody& rb) {
    if (!rb.body_ || !rb.live_) {
        return;
    }
    if (rb.ApplySettings()) {
        PlaceInBox2d(*rb.body_, true);
    }
    GameObject& o = rb.gameObject();
    std::uint64_t stamp = o.transformStamp();
    bool dynamic = rb.body_->GetType() == b2_dynamicBody;
    // Unmoved since the last look: a dynamic body is where Box2D put it, any other one
    // where it was set, unless it has a velocity of its own.
    if (stamp <= rb.syncedStamp_ && (dynamic || (rb.body_->GetLinearVelocity() == b2Vec2_zero &&
                                                 rb.body_->GetAngularVelocity() == 0))) {
        return;
    }
    rb.syncedStamp_ = stamp;
    Vec3 p = o.position();
    // A dynamic body is teleported only when game code moved its object.
    if (dynamic && p == rb.lastWritten_) {
        return;
    }
    float angle = o.rotationZ() * kDegreesToRadians;
    b2Vec2 bp = rb.body_->GetPosition();
    if (bp.x != p.x || bp.y != p.y || rb.body_->GetAngle() != angle) {
        rb.body_->SetTransform({p.x, p.y}, angle);
    }
    rb.lastWritten_ = p;
}

void Physics2D::SyncOne(Collider& c) {
    if (world_.transformClock() == syncedClock_) {
        return;
    }
    if (c.rigidbody_ != nullptr) {
        SyncRigidbody(*c.rigidbody_);
    }
    if (c.fixture_ && c.gameObject().transformStamp() > c.syncedStamp_) {
        SyncCollider(c);
    }
}

void Physics2D::Step(float dt) {
    SyncTransforms();
    // Box2D only simulates dynamic bodies (contacts are found below); without one its step has
    // nothing to do but read its profiling clock.
    bool anyDynamic = std::any_of(rigidbodies_.begin(), rigidbodies_.end(), [](Rigidbody* rb) {
        return rb->body_ && rb->live_ && rb->body_->GetType() == b2_dynamicBody;
    });
    if (anyDynamic) {
        b2world_->Step(dt, 8, 3);
        syncedClock_ = kNeverSynced;  // Box2D moved bodies behind the clock's back
    }
    for (Rigidbody* rb : rigidbodies_) {
        if (!rb->body_ || !rb->live_ || rb->body_->GetType() != b2_dynamicBody) {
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
    // Sweep over the boxes sorted by their left edge; a pair is kept when the lower id would
    // have found the higher one among the live colliders.
    std::vector<Collider*> ranked;  // creation order is id order
    std::vector<Candidate> candidates;
    ranked.reserve(colliders_.size());
    candidates.reserve(colliders_.size());
    for (Collider* c : colliders_) {
        if (c->fixture_ && c->isActiveAndEnabled()) {
            candidates.push_back({AabbOf(c->fixture_), static_cast<std::uint32_t>(ranked.size()),
                                  c->layer, c->reactsTo, Live(*c), c->isTrigger, c->moves_});
            ranked.push_back(c);
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.box.lowerBound.x < y.box.lowerBound.x;
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // ranks, lower first
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& first = candidates[i];
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const Candidate& second = candidates[j];
            if (second.box.lowerBound.x > first.box.upperBound.x) {
                break;
            }
            const Candidate& higher = first.order < second.order ? second : first;
            if (!higher.live || Filtered(first, second) || !(first.trigger || second.trigger) ||
                !(first.moves || second.moves) ||
                first.box.lowerBound.y > second.box.upperBound.y ||
                second.box.lowerBound.y > first.box.upperBound.y) {
                continue;
            }
            const Candidate& lower = first.order < second.order ? first : second;
            if (ShapesOverlap(ranked[lower.order]->fixture_, ranked[higher.order]->fixture_)) {
                found.emplace_back(lower.order, higher.order);
            }
        }
    }
    // In id order: grouped by the lower side, then the higher one within each small group.
    std::vector<std::uint32_t> groupEnd(ranked.size() + 1, 0);
    for (auto [lower, higher] : found) {
        ++groupEnd[lower + 1];
    }
    for (std::size_t r = 1; r < groupEnd.size(); ++r) {
        groupEnd[r] += groupEnd[r - 1];
    }
    std::vector<std::uint32_t> partners(found.size());
    std::vector<std::uint32_t> fill(groupEnd.begin(), groupEnd.end() - 1);
    for (auto [lower, higher] : found) {
        partners[fill[lower]++] = higher;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> current;
    current.reserve(found.size());
    for (std::size_t r = 0; r < ranked.size(); ++r) {
        auto begin = partners.begin() + groupEnd[r];
        auto end = partners.begin() + groupEnd[r + 1];
        std::sort(begin, end);
        for (auto it = begin; it != end; ++it) {
            current.emplace_back(ranked[r]->colliderId_, ranked[*it]->colliderId_);
        }
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> entered;
    std::set_difference(current.begin(), current.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entered));
    touching_ = std::move(current);
    auto byId = [this](std::uint64_t id) {
        // Creation order is id order.
        return *std::lower_bound(
            colliders_.begin(), colliders_.end(), id,
            [](const Collider* c, std::uint64_t wanted) { return c->colliderId_ < wanted; });
    };
    for (auto [idA, idB] : entered) {
        // An earlier contact's handler may have switched either side off or removed it.
        if (!std::binary_search(touching_.begin(), touching_.end(), std::pair{idA, idB})) {
            continue;
        }
        Collider* a = byId(idA);
        Collider* b = byId(idB);
        if (a->gameObject().destroyed() || b->gameObject().destroyed()) {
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
    b2AABB box = AabbOf(collider.fixture_);
    // Creation order, the order the results are given in.
    for (Collider* other : colliders_) {
        if (static_cast<int>(results.size()) >= max) {
            break;
        }
        if (other == &collider || !other->fixture_ || !Live(*other) ||
            !b2TestOverlap(box, AabbOf(other->fixture_)) || !other->isActiveAndEnabled()) {
            continue;
        }
        if (ShapesOverlap(collider.fixture_, other->fixture_)) {
            results.push_back(other);
        }
    }
    return static_cast<int>(results.size());
}

bool Physics2D::IsTouching(Collider& a, Collider& b) {
    if (&a == &b || !a.fixture_ || !b.fixture_ || !a.isActiveAndEnabled() ||
        !b.isActiveAndEnabled()) {
        return false;
    }
    SyncOne(a);
    SyncOne(b);
    return ShapesOverlap(a.fixture_, b.fixture_);
}

}  // namespace fg
