#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace fg {

class World;

// A scene object: transform, hierarchy, tag, name, active flag and components. Owned by the
// world (roots) or by its parent; everything else refers to it through Ref.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    // Creation sequence number: stable across runs with the same inputs.
    std::uint64_t id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Transform. Local values are relative to the parent; rotation is about z in degrees, and a
    // mirror turn about y (a 180-degree turn) flips x.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) {
        localRotationZ_ = degrees;
        Moved();
    }
    bool mirrored() const { return mirrored_; }
    void SetMirrored(bool m) {
        mirrored_ = m;
        Moved();
    }
    Vec3 localScale() const { return localScale_; }
    // When the world transform last changed, on a clock shared by the world's objects: this
    // object's or an ancestor's transform, or its parent. Physics re-synchronises only moved
    // bodies by it.
    std::uint64_t transformStamp() const {
        std::uint64_t latest = transformStamp_;
        for (const GameObject* p = parent_; p; p = p->parent_) {
            latest = std::max(latest, p->transformStamp_);
        }
        return latest;
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }

    Affine2 LocalMatrix() const;
    Affine2 WorldMatrix() const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;
    void SetRotationZ(float worldDegrees);
    bool worldMirrored() const;
    Vec2 lossyScale() const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool keepWorldPosition = true);
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    // Order among its siblings, which is the interface's drawing order (later on top).
    void SetAsFirstSibling();
    void SetAsLastSibling();
    int siblingIndex() const;
    // A direct child by name, or a path "a/b/c" through children.
    GameObject* FindChild(std::string_view path) const;

    // Active flags: the object's own, and in its hierarchy (its own and all its parents').
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool destroyed() const { return destroyed_; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // The first component that is a T. Each answer (a miss too) is remembered per type until
    // the next component is added: look-ups run every step, and dynamic_cast is slow.
    template <class T>
    T* GetComponent() const {
        const void* type = &kLookupKey<std::remove_cv_t<T>>;
        for (const Lookup& known : lookups_) {
            if (known.type == type) {
                return static_cast<T*>(known.component);
            }
        }
        T* found = nullptr;
        for (auto& c : components_) {
            if ((found = dynamic_cast<T*>(c.get()))) {
                break;
            }
        }
        lookups_.push_back({type, const_cast<std::remove_cv_t<T>*>(found)});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // Depth first, this object included; inactive objects too when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (auto* t : GetComponents<T>()) {
            out.push_back(t);
        }
        for (auto& child : children_) {
            child->GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Every component with a handler of that name receives the message, in component order.
    void SendMessage(std::string_view name, const MessageArg& arg = {});

  private:
    friend class World;

    // One address per component type, the key of the look-up memo.
    template <class T>
    static constexpr char kLookupKey = 0;
    struct Lookup {
        const void* type;
        void* component;  // already converted to the looked-up type; null: none
    };

    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy(bool parentActive);
    void Moved() { transformStamp_ = ++*transformClock_; }

    World* world_;
    std::uint64_t* transformClock_;
    std::uint64_t transformStamp_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_;
    Vec3 localPosition_{};
    float localRotationZ_ = 0;
    bool mirrored_ = false;
    Vec3 localScale_{1, 1, 1};
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructed_ = false;  // construction done: components may run
    bool destroyed_ = false;
    bool persistent_ = false;
};

}  // namespace fg
