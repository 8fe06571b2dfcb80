#pragma once

#include "platform/core/GameObject.h"

namespace fg {

// An effect riding on an object is part of that object's body and never acts on it: a bomber's
// blast spares the bomber, and a dying enemy's spreads pass nothing back to it.
inline bool IsCarrierOf(const GameObject& effect, const GameObject& other) {
    for (const GameObject* o = &effect; o != nullptr; o = o->parent()) {
        if (o == &other) {
            return true;
        }
    }
    return false;
}

}  // namespace fg
