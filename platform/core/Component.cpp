/*
 * Links a component to its world through the object that owns it, and turns its enabled flag into
 * callbacks. Coroutine calls go to the world's scheduler with this component as owner. The owning
 * pointer is null until the component is attached, so calls that go through it must not be made
 * from a constructor.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

World& Component::world() const {
    return object_->world();
}

const Time& Component::time() const {
    return object_->world().time();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // The flag is already stored, so a change made while inactive is kept, with no callback here.
    if (!created_ || !object_->activeInHierarchy() || object_->destroyed()) {
        return;
    }
    if (enabled && !enabledCalled_) {
        // Set before the callback, so that SetEnabled(false) inside OnEnabled still runs
        // OnDisabled.
        enabledCalled_ = true;
        OnEnabled();
        if (!startQueued_) {
            startQueued_ = true;
            world().startQueue_.push_back(this);
        }
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisabled();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy() && !object_->destroyed();
}

CoroutineId Component::StartCoroutine(Task task) {
    return world().coroutines().Start(*this, std::move(task));
}

void Component::StopCoroutine(CoroutineId id) {
    world().coroutines().Stop(id);
}

void Component::StopAllCoroutines() {
    world().coroutines().StopAll(*this);
}

namespace detail {

void ReportMessageArgMismatch(std::string_view message, const char* expected,
                              const MessageArg& got) {
    log::Warn("message \"{}\" expects {} but got {}; ignored", message, expected,
              got.has_value() ? got.type().name() : "no argument");
}

}  // namespace detail

}  // namespace fg
