/*
 * Ties a component's lifecycle and public fields to one Box2D body. Creation asks the world's
 * physics for the body, enabling and disabling flip live_ and hand it to PlaceInBox2d, and the
 * setters push values straight through. While body_ is null, the setters leave Box2D alone and
 * velocity() gives a default Vec2.
 */
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"

namespace fg {

void Rigidbody::OnCreated() {
    world().physics().BodyFor(*this);
}

void Rigidbody::OnEnabled() {
    if (body_) {
        // The object may have moved while disabled, so the body takes its position before going
        // live; the angle stays the body's own.
        Vec3 p = gameObject().position();
        body_->SetTransform({p.x, p.y}, body_->GetAngle());
        live_ = true;
        world().physics().PlaceInBox2d(*body_, live_);
        lastWritten_ = p;
    }
}

void Rigidbody::OnDisabled() {
    if (body_) {
        live_ = false;
        world().physics().PlaceInBox2d(*body_, live_);
    }
}

void Rigidbody::OnDestroyed() {
    world().physics().RemoveRigidbody(*this);
}

namespace {

b2BodyType ToBox2d(BodyType type) {
    return type == BodyType::Dynamic     ? b2_dynamicBody
           : type == BodyType::Kinematic ? b2_kinematicBody
                                         : b2_staticBody;
}

}  // namespace

void Rigidbody::SetBodyType(BodyType type) {
    bodyType = type;
    ApplySettings();
    if (body_) {
        world().physics().PlaceInBox2d(*body_, live_);
    }
}

bool Rigidbody::ApplySettings() {
    if (!body_) {
        return false;
    }
    if (body_->GetType() != ToBox2d(bodyType)) {
        body_->SetType(ToBox2d(bodyType));
        // Box2D's SetType recomputes mass from the fixtures, so the component's mass has to be put
        // back afterwards.
        ApplyMass();
        lastWritten_ = gameObject().position();
        return true;
    }
    if (body_->GetType() == b2_dynamicBody &&
        (body_->GetGravityScale() != gravityScale || body_->GetMass() != mass)) {
        ApplyMass();
    }
    return false;
}

void Rigidbody::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) {
        return;
    }
    body_->SetGravityScale(gravityScale);
    b2MassData data;
    body_->GetMassData(&data);
    float old = data.mass > 0 ? data.mass : 1;
    data.I = data.I > 0 ? data.I * (mass / old) : mass * 0.1f;
    data.mass = mass;
    body_->SetMassData(&data);
}

void Rigidbody::AddForce(Vec2 force) {
    if (body_) {
        body_->ApplyForceToCenter({force.x, force.y}, true);
    }
}

Vec2 Rigidbody::velocity() const {
    if (!body_) {
        return {};
    }
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vec2 v) {
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        world().physics().PlaceInBox2d(*body_, live_);
    }
}

}  // namespace fg
