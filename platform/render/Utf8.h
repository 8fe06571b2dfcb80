#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fg {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at `pos` and advances `pos` past it. Malformed or truncated
// sequences yield U+FFFD and skip one byte, so bad text still shows where it went wrong.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace fg
