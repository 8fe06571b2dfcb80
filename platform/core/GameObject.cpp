/*
 * Keeps a tree of objects whose stored transforms are relative to the parent; world values are
 * worked out by walking up the parents on each call. Setters convert world values back to local
 * ones and then call Moved. Active state flows downwards: an object is active only if it and its
 * ancestors are, and the cached result is refreshed for the whole subtree before the world is told
 * of a change. Components attached after construction get their first callbacks at once if the
 * object is active.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace fg {

GameObject::GameObject(World& world, std::string name)
    : world_(&world),
      transformClock_(&world.transformClock_),
      transformStamp_(++world.transformClock_),
      id_(world.nextObjectId_++),
      name_(std::move(name)) {}

GameObject::~GameObject() = default;

Affine2 GameObject::LocalMatrix() const {
    // Mirroring negates x only: scale (2, 3) becomes (-2, 3).
    Vec2 s{localScale_.x * (mirrored_ ? -1.0f : 1.0f), localScale_.y};
    return Affine2::Trs(localPosition_.xy(), localRotationZ_, s);
}

Affine2 GameObject::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 GameObject::position() const {
    if (!parent_) {
        return localPosition_;
    }
    Vec2 p = parent_->WorldMatrix().Apply(localPosition_.xy());
    // The matrix covers x and y only; z is a plain sum along the parents, so 2 above 0.5 gives
    // 2.5.
    return {p.x, p.y, parent_->position().z + localPosition_.z};
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        Moved();
        return;
    }
    Vec2 p = parent_->WorldMatrix().Inverse().Apply(world.xy());
    localPosition_ = {p.x, p.y, world.z - parent_->position().z};
    Moved();
}

bool GameObject::worldMirrored() const {
    bool m = mirrored_;
    for (auto* p = parent_; p; p = p->parent_) {
        // Each mirrored ancestor toggles the result, so two of them cancel out.
        m = m != p->mirrored_;
    }
    return m;
}

float GameObject::rotationZ() const {
    float r = 0;
    for (auto* p = this; p; p = p->parent_) {
        // A mirrored parent turns its children's rotation the other way.
        bool flip = false;
        for (auto* q = p->parent_; q; q = q->parent_) {
            flip = flip != q->mirrored_;
        }
        // Under a mirrored root turned by 10, a child with local rotation 30 counts as -30, giving
        // -20 in the world. An object's own mirroring does not affect its own angle.
        r += flip ? -p->localRotationZ_ : p->localRotationZ_;
    }
    return r;
}

void GameObject::SetRotationZ(float worldDegrees) {
    float parentRotation = parent_ ? parent_->rotationZ() : 0.0f;
    bool flip = parent_ && parent_->worldMirrored();
    float local = worldDegrees - parentRotation;
    // Undoes rotationZ: for a world angle of -20 under that same root, -20 - 10 is -30, flipped to
    // 30.
    localRotationZ_ = flip ? -local : local;
    Moved();
}

// Multiplies scales axis by axis, leaving out rotation and the sign of mirroring.
Vec2 GameObject::lossyScale() const {
    Vec2 s{localScale_.x, localScale_.y};
    for (auto* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
    }
    return s;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_ || newParent == this) {
        return;
    }
    // Read before the parent changes, as position() depends on it.
    Vec3 worldPos = position();
    // Holds a reference while the object is between lists, so that detaching cannot destroy it.
    std::shared_ptr<GameObject> self = shared_from_this();
    world_->DetachFromTree(*this);
    parent_ = newParent;
    Moved();
    if (newParent) {
        newParent->children_.push_back(self);
    } else {
        world_->roots_.push_back(self);
    }
    // Only position is preserved; local rotation and scale stay as they are, so their world values
    // may change.
    if (keepWorldPosition) {
        SetPosition(worldPos);
    }
    bool wasActive = activeInHierarchy_;
    RefreshActiveInHierarchy(newParent ? newParent->activeInHierarchy_ : true);
    // Callbacks run only if the effective state changed, and only once the object is in its new
    // place.
    if (constructed_ && wasActive != activeInHierarchy_) {
        activeInHierarchy_ ? world_->Activate(*this) : world_->Deactivate(*this);
    }
}

namespace {

using Siblings = std::vector<std::shared_ptr<GameObject>>;

Siblings::iterator FindIn(Siblings& siblings, const GameObject& object) {
    return std::find_if(siblings.begin(), siblings.end(),
                        [&object](const auto& s) { return s.get() == &object; });
}

}  // namespace

void GameObject::SetAsFirstSibling() {
    Siblings& siblings = parent_ ? parent_->children_ : world_->roots_;
    auto it = FindIn(siblings, *this);
    if (it != siblings.end()) {
        // Moves one element and keeps the others in order: picking c from a, b, c, d gives c, a,
        // b, d.
        std::rotate(siblings.begin(), it, it + 1);
    }
}

void GameObject::SetAsLastSibling() {
    Siblings& siblings = parent_ ? parent_->children_ : world_->roots_;
    auto it = FindIn(siblings, *this);
    if (it != siblings.end()) {
        std::rotate(it, it + 1, siblings.end());
    }
}

int GameObject::siblingIndex() const {
    Siblings& siblings = parent_ ? parent_->children_ : world_->roots_;
    // An object not found in the list yields the list's size.
    return static_cast<int>(FindIn(siblings, *this) - siblings.begin());
}

GameObject* GameObject::FindChild(std::string_view path) const {
    // Without a slash, find returns npos and substr takes the whole path.
    std::string_view head = path.substr(0, path.find('/'));
    for (auto& child : children_) {
        if (child->name_ == head && !child->destroyed_) {
            if (head.size() == path.size()) {
                return child.get();
            }
            // The search commits to the first live child of that name; a later sibling with the
            // same name is not tried if the rest of the path fails.
            return child->FindChild(path.substr(head.size() + 1));
        }
    }
    return nullptr;
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_) {
        child->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) {
        return;
    }
    activeSelf_ = active;
    bool was = activeInHierarchy_;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // Under an inactive parent only activeSelf_ changes, and it takes effect when the parent
    // becomes active.
    if (!constructed_ || was == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ ? world_->Activate(*this) : world_->Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    lookups_.clear();  // a remembered miss may now be this component
    world_->Register(ref);
    if (constructed_ && activeInHierarchy_ && !destroyed_) {
        ref.created_ = true;
        ref.OnCreated();
        // OnCreated may have disabled the component, already triggered OnEnabled, or deactivated
        // or destroyed the object, so all of it is tested again.
        if (ref.enabled_ && !ref.enabledCalled_ && activeInHierarchy_ && !destroyed_) {
            ref.enabledCalled_ = true;
            ref.OnEnabled();
            if (!ref.startQueued_) {
                ref.startQueued_ = true;
                world_->startQueue_.push_back(&ref);
            }
        }
    }
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
    if (destroyed_) {
        return;
    }
    // Handlers may add components; index so that the walk stays valid.
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        for (std::size_t h = 0; h < c->handlers_.size(); ++h) {
            if (c->handlers_[h].name == name) {
                // Calls a copy, because a handler that registers another may reallocate the vector
                // and destroy the function being run.
                auto call = c->handlers_[h].call;
                call(arg);
            }
        }
    }
}

}  // namespace fg
