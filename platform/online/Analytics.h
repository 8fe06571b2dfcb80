#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fg::analytics {

// A custom event's parameters: whole numbers or texts by key.
using Value = std::variant<std::int32_t, std::string>;
using Parameters = std::map<std::string, Value>;

// Records a custom event. Never blocks and never fails the caller: while the service is not
// started, or when analytics are turned off, the event is dropped.
void RecordEvent(std::string_view name, Parameters parameters);

// Tests see every recorded event through this while it is set.
using Observer = std::function<void(std::string_view name, const Parameters& parameters)>;
inline Observer& TestObserver() {
    static Observer observer;
    return observer;
}

}  // namespace fg::analytics
