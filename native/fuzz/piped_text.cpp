// Piped bytes are refused, or become UTF-8 that encodes back to exactly the text that was piped,
// with nothing in the first 8 KB that would have marked them as binary.

#include <cstdint>
#include <string>

#include <utf8.h>

#include "bin/ondrel/piped_text.h"
#include "os/text.h"
#include "require.h"

namespace ondrel::fuzz {
namespace {

using launcher::PipedText;

constexpr std::size_t binary_test_window = 8192;

std::string decoded(const PipedText& text) {
    std::string utf8;
    const auto written = write_utf8(text, [&](std::string_view piece) {
        utf8 += piece;
        return Result<void>();
    });
    require(written.has_value(), "accepted text could not be written");
    return utf8;
}

std::string encoded(PipedText::Encoding encoding, const std::string& utf8) {
    if (encoding == PipedText::Encoding::Utf8)
        return utf8;
    const bool big_endian = encoding == PipedText::Encoding::Utf16Big;
    std::string bytes;
    for (const char16_t unit : utf8::utf8to16(utf8)) {
        const auto high = static_cast<char>(unit >> 8U);
        const auto low = static_cast<char>(unit & 0xFFU);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

std::size_t encoded_size(PipedText::Encoding encoding, char32_t character) {
    if (encoding != PipedText::Encoding::Utf8)
        return character > 0xFFFF ? 4 : 2;
    return character < 0x80 ? 1 : character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
}

/// Whether a U+0000 lies wholly within the first `window` bytes of the text.
bool has_null_within(const PipedText& text, const std::string& utf8, std::size_t window) {
    std::size_t end = 0;
    for (auto place = utf8.begin(); place != utf8.end();) {
        const char32_t character = utf8::next(place, utf8.end());
        end += encoded_size(text.encoding, character);
        if (end > window)
            return false;
        if (character == 0)
            return true;
    }
    return false;
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel::fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto text = ondrel::launcher::check_piped_input(input);
    if (!text)
        return 0;
    require(text->bytes.data() + text->bytes.size() == input.data() + input.size(),
            "the text is not the end of the input");
    const std::size_t marks = input.size() - text->bytes.size();
    require(marks <= 5, "more was taken off than two byte-order marks");

    const std::string utf8 = decoded(*text);
    require(ondrel::os::is_valid_utf8(utf8), "the text is not valid UTF-8");
    require(encoded(text->encoding, utf8) == text->bytes, "the text does not encode back");
    if (marks < binary_test_window)
        require(!has_null_within(*text, utf8, binary_test_window - marks),
                "a U+0000 near the start was accepted");
    return 0;
}
