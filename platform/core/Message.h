#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace fg {

// A message argument: empty, or one value of any type. Numbers convert between int, float and
// double so that a sender's "damage (int)" reaches a handler taking float.
using MessageArg = std::any;

namespace detail {

void ReportMessageArgMismatch(std::string_view message, const char* expected,
                              const MessageArg& got);

template <class A>
bool ExtractMessageArg(const MessageArg& arg, A& out) {
    if (const A* exact = std::any_cast<A>(&arg)) {
        out = *exact;
        return true;
    }
    if constexpr (std::is_arithmetic_v<A> || std::is_enum_v<A>) {
        if (auto* i = std::any_cast<int>(&arg)) {
            out = static_cast<A>(*i);
            return true;
        }
        if (auto* f = std::any_cast<float>(&arg)) {
            out = static_cast<A>(*f);
            return true;
        }
        if (auto* d = std::any_cast<double>(&arg)) {
            out = static_cast<A>(*d);
            return true;
        }
    }
    return false;
}

}  // namespace detail

struct MessageHandler {
    std::string name;
    std::function<void(const MessageArg&)> call;
};

}  // namespace fg
