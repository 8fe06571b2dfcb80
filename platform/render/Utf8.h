#pragma once

#include <cstddef>
#include <string_view>

namespace fg {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at `pos` and advances `pos` past it. Malformed or truncated
// sequences yield U+FFFD and skip one byte, so bad text still shows where it went wrong.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace fg
