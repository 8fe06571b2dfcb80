#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fg {

// SHA-256 of `bytes` (FIPS 180-4). The engine's own, so the browser build needs no crypto
// library for the raster cache's content keys.
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The same as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace fg
