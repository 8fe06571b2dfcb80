#include "platform/core/Component.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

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
    if (!created_ || !object_->activeInHierarchy() || object_->destroyed()) {
        return;
    }
    if (enabled && !enabledCalled_) {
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
    std::fprintf(stderr, "floeguard: message \"%.*s\" expects %s but got %s; ignored\n",
                 static_cast<int>(message.size()), message.data(), expected,
                 got.has_value() ? got.type().name() : "no argument");
}

}  // namespace detail

}  // namespace fg
