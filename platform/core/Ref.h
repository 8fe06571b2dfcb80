#pragma once

#include <memory>

#include "platform/core/GameObject.h"

namespace fg {

// A reference that knows when its object is gone. Destroyed objects (at once or at the end of
// their frame) test false, so game code can ask whether a target "no longer exists".
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target != nullptr) {
            owner_ = OwnerOf(target)->weak_from_this();
        }
    }
    Ref(T& target) : Ref(&target) {}

    bool alive() const {
        auto o = owner_.lock();
        return o && !o->destroyed();
    }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    // Identity survives destruction, so a gone target can still be found in a list.
    bool operator==(const Ref& o) const { return ptr_ == o.ptr_; }
    bool Is(const T* p) const { return ptr_ == p; }
    T* raw() const { return ptr_; }

  private:
    static GameObject* OwnerOf(GameObject* o) { return o; }
    static GameObject* OwnerOf(Component* c) { return &c->gameObject(); }

    std::weak_ptr<GameObject> owner_;
    T* ptr_ = nullptr;
};

using ObjectRef = Ref<GameObject>;

}  // namespace fg
