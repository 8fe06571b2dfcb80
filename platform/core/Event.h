#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fg {

// An ordered listener list. Listeners run in order of subscription; a listener whose owning
// component's object is destroyed leaves the list on its own.
template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId Subscribe(Component& owner, Listener fn) {
        listeners_.push_back({nextId_, owner.gameObject().weak_from_this(), true, std::move(fn)});
        return nextId_++;
    }
    // A listener without an owner stays until it is removed.
    ListenerId Subscribe(Listener fn) {
        listeners_.push_back({nextId_, {}, false, std::move(fn)});
        return nextId_++;
    }
    void Unsubscribe(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }

    void Invoke(Args... args) {
        std::erase_if(listeners_, [](const Entry& e) { return Gone(e); });
        // A listener may subscribe or unsubscribe while we run: walk a snapshot.
        auto snapshot = listeners_;
        for (auto& e : snapshot) {
            if (!Gone(e) && Contains(e.id)) {
                e.fn(args...);
            }
        }
    }
    std::size_t count() const {
        std::size_t n = 0;
        for (auto& e : listeners_) {
            n += Gone(e) ? 0 : 1;
        }
        return n;
    }

  private:
    struct Entry {
        ListenerId id;
        std::weak_ptr<GameObject> owner;
        bool owned;
        Listener fn;
    };
    static bool Gone(const Entry& e) {
        if (!e.owned) {
            return false;
        }
        auto o = e.owner.lock();
        return !o || o->destroyed();
    }
    bool Contains(ListenerId id) const {
        for (auto& e : listeners_) {
            if (e.id == id) {
                return true;
            }
        }
        return false;
    }

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace fg
