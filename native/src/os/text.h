#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrel::os {

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

/// A size as people read it: "3.0 GB", "50.0 MB", "0.1 MB".
[[nodiscard]] std::string size_text(std::uint64_t bytes);

/// A byte that continues a character, and so can't begin one.
[[nodiscard]] constexpr bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

/// Replaces whatever isn't UTF-8 with U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

/// True for the second and later bytes of a UTF-8 character.
[[nodiscard]] constexpr bool is_continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

/// Lower-cases A to Z only, so byte offsets stay as they are.
[[nodiscard]] std::string ascii_lower(std::string_view text);

/// Removes Unicode white space from both ends of valid UTF-8.
[[nodiscard]] std::string_view trim(std::string_view text);

/// The offset of `needle` at or after `from`, or npos. Much faster than string_view::find on prose.
[[nodiscard]] std::size_t find_bytes(std::string_view text, std::string_view needle,
                                     std::size_t from = 0);

[[nodiscard]] inline bool contains(std::string_view text, std::string_view needle) {
    return find_bytes(text, needle) != std::string_view::npos;
}

} // namespace ondrel::os
