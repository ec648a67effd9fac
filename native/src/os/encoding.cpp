#include "os/encoding.h"

#include <charconv>
#include <cstdint>

#include <fmt/core.h>

namespace ondrel::os {
namespace {

constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string base64_encode(std::string_view bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (const char byte : bytes) {
        bits = bits << 8U | static_cast<unsigned char>(byte);
        for (bit_count += 8; bit_count >= 6; bit_count -= 6)
            text += base64_alphabet[bits >> (bit_count - 6) & 0x3FU];
    }
    if (bit_count > 0)
        text += base64_alphabet[bits << (6 - bit_count) & 0x3FU];
    return text.append((4 - text.size() % 4) % 4, '=');
}

Result<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return fail("invalid length");
    for (int padding = 0; padding < 2 && text.ends_with('='); ++padding)
        text.remove_suffix(1);

    std::string bytes;
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        const std::size_t value = base64_alphabet.find(text[offset]);
        if (value == std::string_view::npos)
            return fail(fmt::format("invalid symbol at offset {}", offset));
        bits = bits << 6U | static_cast<std::uint32_t>(value);
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>(bits >> bit_count);
        }
    }
    return bytes;
}

std::string percent_decode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        unsigned char byte = 0;
        const bool is_escape =
            text.size() >= 3 && text.front() == '%' &&
            std::from_chars(text.data() + 1, text.data() + 3, byte, 16).ptr == text.data() + 3;
        decoded += is_escape ? static_cast<char>(byte) : text.front();
        text.remove_prefix(is_escape ? 3 : 1);
    }
    return decoded;
}

} // namespace ondrel::os
