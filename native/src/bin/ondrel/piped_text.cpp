#include "bin/ondrel/piped_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <utf8.h>

#include "os/text.h"

namespace ondrel::launcher {
namespace {

using Encoding = PipedText::Encoding;

constexpr std::size_t binary_test_window = 8192;
constexpr std::size_t piece_size = 65'536;

constexpr std::array<PipedText, 3> byte_order_marks{{
    {Encoding::Utf8, os::utf8_byte_order_mark},
    {Encoding::Utf16Little, "\xFF\xFE"},
    {Encoding::Utf16Big, "\xFE\xFF"},
}};

/// Removes a leading byte-order mark, which then decides the encoding.
PipedText without_mark(const PipedText& text) {
    for (const PipedText& mark : byte_order_marks) {
        if (text.bytes.starts_with(mark.bytes))
            return {mark.encoding, text.bytes.substr(mark.bytes.size())};
    }
    return text;
}

std::optional<char32_t> take_code_unit(PipedText& text) {
    if (text.bytes.size() < 2)
        return std::nullopt;
    const char32_t first = static_cast<unsigned char>(text.bytes[0]);
    const char32_t second = static_cast<unsigned char>(text.bytes[1]);
    text.bytes.remove_prefix(2);
    return text.encoding == Encoding::Utf16Big ? first << 8U | second : second << 8U | first;
}

/// None for an unpaired surrogate or half a code unit.
std::optional<char32_t> take_utf16_character(PipedText& text) {
    const auto unit = take_code_unit(text);
    if (!unit || *unit < 0xD800 || *unit > 0xDFFF)
        return unit;
    const char32_t low = take_code_unit(text).value_or(0);
    if (*unit > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
        return std::nullopt;
    return 0x10000 + ((*unit - 0xD800) << 10U) + (low - 0xDC00);
}

/// Text holds no U+0000, while binary data almost always does, and early.
bool looks_binary(std::string_view input, PipedText text) {
    const std::size_t marks = input.size() - text.bytes.size();
    text.bytes = text.bytes.substr(0, binary_test_window - std::min(marks, binary_test_window));
    if (text.encoding == Encoding::Utf8)
        return text.bytes.find('\0') != std::string_view::npos;
    while (const auto unit = take_code_unit(text)) {
        if (*unit == 0)
            return true;
    }
    return false;
}

bool is_valid(PipedText text) {
    if (text.encoding == Encoding::Utf8)
        return os::is_valid_utf8(text.bytes);
    while (!text.bytes.empty()) {
        if (!take_utf16_character(text))
            return false;
    }
    return true;
}

} // namespace

Result<PipedText> check_piped_input(std::string_view input) {
    const PipedText marked = without_mark({Encoding::Utf8, input});
    // Some shells put a mark of their own in front of the one that the text has.
    const PipedText text = marked.encoding == Encoding::Utf8 ? marked : without_mark(marked);
    if (looks_binary(input, text))
        return fail("input appears to be binary (null byte in first 8 KB)");
    if (is_valid(text))
        return text;
    if (marked.encoding == Encoding::Utf8)
        return fail("input is not valid UTF-8");
    return fail(marked.encoding == Encoding::Utf16Little ? "input is not valid UTF-16LE"
                                                         : "input is not valid UTF-16BE");
}

Result<void> write_utf8(const PipedText& text,
                        const std::function<Result<void>(std::string_view)>& write) {
    if (text.encoding == Encoding::Utf8)
        return write(text.bytes);
    for (PipedText rest = text; !rest.bytes.empty();) {
        std::string piece;
        while (!rest.bytes.empty() && piece.size() < piece_size)
            utf8::append(take_utf16_character(rest).value(), piece);
        if (auto written = write(piece); !written)
            return written;
    }
    return {};
}

} // namespace ondrel::launcher
