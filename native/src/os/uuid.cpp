#include "os/uuid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include <fmt/core.h>
#include <unistd.h>

namespace ondrel::os {
namespace {

constexpr std::string_view plain_shape = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
constexpr std::string_view hyphenated_shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
constexpr std::string_view braced_shape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
constexpr std::string_view urn_shape = "urn:uuid:xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";

bool has_shape(std::string_view text, std::string_view shape) {
    return std::ranges::equal(text, shape, [](char actual, char wanted) {
        return wanted == 'x' ? std::isxdigit(static_cast<unsigned char>(actual)) != 0
                             : actual == wanted;
    });
}

} // namespace

std::string new_uuid_string() {
    std::array<unsigned char, 16> bytes{};
    if (::getentropy(bytes.data(), bytes.size()) != 0)
        throw std::system_error(errno, std::generic_category(), "no random source");
    bytes[6] = (bytes[6] & 0x0FU) | 0x40U;
    bytes[8] = (bytes[8] & 0x3FU) | 0x80U;

    std::string text;
    for (const unsigned char byte : bytes) {
        if (hyphenated_shape[text.size()] == '-')
            text += '-';
        text += fmt::format("{:02x}", byte);
    }
    return text;
}

bool is_uuid(std::string_view text) {
    return has_shape(text, plain_shape) || has_shape(text, hyphenated_shape) ||
           has_shape(text, braced_shape) || has_shape(text, urn_shape);
}

} // namespace ondrel::os
