/*
 * Packs three bytes into a 24-bit group and writes it as four 6-bit letters, and goes back through
 * a lookup table built at compile time. The decoder accepts just what the encoder can produce, so
 * white space and line breaks are refused, not skipped.
 */
#include "wire/Base64.h"

#include <array>

namespace fg::wire {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by byte value; -1 marks a byte that is no letter. That includes '=', so misplaced
// padding fails like any other bad character.
constexpr std::array<int, 256> DecodeTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return table;
}

}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t left = bytes.size() - i;
        // Missing bytes stay zero: the single byte 0x66 gives the group 0x660000, so letters 25
        // and 32 and two pads, "Zg==".
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    static constexpr std::array<int, 256> kTable = DecodeTable();
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Pads are counted in the last group alone; in an earlier one '=' reaches the table and is
        // refused.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // A pad followed by a letter, as in "Zg=a".
        if (padding == 1 && text[i + 2] == '=')
            return std::nullopt;
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            int value = kTable[static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])];
            if (value < 0)
                return std::nullopt;
            // The first letter takes the top six bits. "Zh==" gives 0x661000, whose 0x1000 lies
            // past the single byte and is refused below.
            group |= static_cast<std::uint32_t>(value) << (18 - 6 * k);
        }
        // Bits past the last byte must be zero, so each byte string has one spelling.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0))
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

}  // namespace fg::wire
