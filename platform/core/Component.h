#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Message.h"

namespace fg {

class GameObject;
class World;
class Collider;
struct Time;

// One behaviour on a scene object. The world calls the lifecycle steps in this order:
// OnCreated (at instantiation, or when the object first becomes active), OnEnabled (each time it
// becomes active), OnFirstActive (before its first frame or fixed step), then OnFixedStep,
// OnTriggerEnter and OnFrame while active, OnDisabled, and OnDestroyed once.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *object_; }
    World& world() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Timed sequences live until they finish, are stopped, or their owner is destroyed; they keep
    // running while the owner is inactive. The first step runs inside this call.
    CoroutineId StartCoroutine(Task task);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    const std::vector<MessageHandler>& messageHandlers() const { return handlers_; }

  protected:
    virtual void OnCreated() {}
    virtual void OnFirstActive() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDestroyed() {}

    // Registers a handler for a message by name; the usual place is the constructor.
    template <class C>
    void HandleMessage(std::string name, void (C::*fn)()) {
        handlers_.push_back(
            {std::move(name), [this, fn](const MessageArg&) { (static_cast<C*>(this)->*fn)(); }});
    }
    template <class C, class A>
    void HandleMessage(std::string name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string key = name;
        handlers_.push_back({std::move(name), [this, fn, key](const MessageArg& arg) {
                                 Arg value{};
                                 if (detail::ExtractMessageArg(arg, value)) {
                                     (static_cast<C*>(this)->*fn)(value);
                                 } else {
                                     detail::ReportMessageArgMismatch(key, typeid(Arg).name(), arg);
                                 }
                             }});
    }

  private:
    friend class GameObject;
    friend class World;

    GameObject* object_ = nullptr;
    std::vector<MessageHandler> handlers_;
    bool enabled_ = true;
    bool created_ = false;
    bool startQueued_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnabled ran and no OnDisabled since
    std::uint64_t sequence_ = 0;  // creation order, for stable iteration
};

}  // namespace fg
