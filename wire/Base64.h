#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fg::wire {

// Standard base64 with padding: how binary data rides inside a JSON record.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Nothing for text that is not canonical padded base64.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace fg::wire
