#pragma once

#include <type_traits>

namespace fg {

// std::bit_cast, which not every standard library the game builds with has; GCC and Clang both
// provide the builtin it is made of.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace fg
