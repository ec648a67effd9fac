#include "os/text.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <utf8.h>

namespace ondrel::os {
namespace {

bool is_ascii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80U;
}

const char* skip_ascii(const char* position, const char* end) {
    constexpr std::uint64_t high_bits = 0x8080'8080'8080'8080;
    for (std::uint64_t word = 0; end - position >= 8; position += 8) {
        std::memcpy(&word, position, sizeof word);
        if ((word & high_bits) != 0)
            break;
    }
    return std::find_if_not(position, end, is_ascii);
}

bool is_white_space(char32_t character) {
    constexpr std::u32string_view singles = U" \x85\xA0\x1680\x2028\x2029\x202F\x205F\x3000";
    return (character >= U'\t' && character <= U'\r') ||
           (character >= 0x2000 && character <= 0x200A) ||
           singles.find(character) != std::u32string_view::npos;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    // Documents are mostly ASCII, so only the stretches in between go through the decoder.
    const char* const end = bytes.data() + bytes.size();
    for (const char* position = skip_ascii(bytes.data(), end); position != end;) {
        const char* const stretch_end = std::find_if(position, end, is_ascii);
        if (!utf8::is_valid(position, stretch_end))
            return false;
        position = skip_ascii(stretch_end, end);
    }
    return true;
}

std::string to_valid_utf8(std::string_view bytes) {
    return is_valid_utf8(bytes) ? std::string(bytes) : utf8::replace_invalid(bytes);
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& byte : lower)
        byte = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
    return lower;
}

std::string_view trim(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* next = begin; next != end && is_white_space(utf8::next(next, end));)
        begin = next;
    for (const char* last = end; last != begin && is_white_space(utf8::prior(last, begin));)
        end = last;
    return {begin, end};
}

std::size_t find_bytes(std::string_view text, std::string_view needle, std::size_t from) {
    if (from >= text.size())
        return std::string_view::npos;
    const auto* found = static_cast<const char*>(
        ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size()));
    return found ? static_cast<std::size_t>(found - text.data()) : std::string_view::npos;
}

std::string size_text(std::uint64_t bytes) {
    constexpr double mebibyte = 1024.0 * 1024.0;
    constexpr double gibibyte = 1024.0 * mebibyte;
    const auto size = static_cast<double>(bytes);
    return size >= gibibyte ? fmt::format("{:.1f} GB", size / gibibyte)
                            : fmt::format("{:.1f} MB", size / mebibyte);
}

} // namespace ondrel::os
