#include "os/path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <utf8.h>

#include "os/system_error.h"
#include "os/text.h"

namespace ondrel::os {

namespace {

// Each byte that isn't UTF-8 is written as U+FFFD and two of the variation selectors U+FE00 to
// U+FE0F, which carry the byte's halves. They show as nothing, and the text leads back. A name
// may hold such a marker of its own: its U+FFFD is then written as the markers of its three bytes,
// so that no two paths share a text.
constexpr std::string_view replacement = "\xEF\xBF\xBD";
constexpr std::string_view selector_lead = "\xEF\xB8";
constexpr unsigned selector_base = 0x80U;
constexpr std::size_t selector_size = 3;
constexpr std::size_t marker_size = replacement.size() + 2 * selector_size;

void append_marker(std::string& text, unsigned byte) {
    text += replacement;
    for (const unsigned half : {byte >> 4U, byte & 0xFU})
        (text += selector_lead) += static_cast<char>(selector_base + half);
}

/// The byte that a marker at the start of the text carries.
std::optional<char> marked_byte(std::string_view text) {
    if (text.size() < marker_size || !text.starts_with(replacement))
        return std::nullopt;
    unsigned byte = 0;
    for (std::size_t at = replacement.size(); at < marker_size; at += selector_size) {
        const std::string_view selector = text.substr(at, selector_size);
        const unsigned half = static_cast<unsigned char>(selector.back()) - selector_base;
        if (!selector.starts_with(selector_lead) || half > 0xFU)
            return std::nullopt;
        byte = byte << 4U | half;
    }
    return static_cast<char>(byte);
}

/// Text that is UTF-8 already, with the U+FFFD of any marker of its own written as markers.
void append_valid(std::string& text, std::string_view valid) {
    for (std::size_t at = 0; at < valid.size();) {
        const std::size_t found = valid.find(replacement, at);
        const std::size_t end = found == std::string_view::npos ? valid.size() : found;
        text.append(valid.substr(at, end - at));
        if (end == valid.size())
            break;
        if (marked_byte(valid.substr(end))) {
            for (const char byte : replacement)
                append_marker(text, static_cast<unsigned char>(byte));
        } else {
            text += replacement;
        }
        at = end + replacement.size();
    }
}

/// The bytes that the text's markers carry, whether or not the text came from path_text.
std::string decoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const auto byte = marked_byte(text);
        bytes += byte.value_or(text.front());
        text.remove_prefix(byte ? marker_size : 1);
    }
    return bytes;
}

} // namespace

std::string path_text(const Path& path) {
    const std::string_view bytes = path.native();
    std::string text;
    text.reserve(bytes.size());
    for (auto start = bytes.begin(); start != bytes.end();) {
        const auto invalid = utf8::find_invalid(start, bytes.end());
        append_valid(text, {start, invalid});
        if (invalid == bytes.end())
            break;
        append_marker(text, static_cast<unsigned char>(*invalid));
        start = invalid + 1;
    }
    return text;
}

Path text_path(std::string_view text) {
    if (text.find(replacement) == std::string_view::npos)
        return Path(std::string(text));
    // Only a text that path_text would give is read for markers: any other names what it spells,
    // so that a path is checked and opened as the same bytes, however it reached us.
    std::string bytes = decoded(text);
    if (path_text(bytes) != text)
        return Path(std::string(text));
    return bytes;
}

std::optional<std::string> optional_path_text(const std::optional<Path>& path) {
    return path ? std::optional(path_text(*path)) : std::nullopt;
}

Result<void> check_path(const Path& path) {
    if (path.native().find('\0') != std::string::npos)
        return fail(system_error_text(EINVAL));
    return {};
}

Result<Path> canonicalize_path(const Path& path) {
    if (auto checked = check_path(path); !checked)
        return fail(checked.error());
    std::array<char, PATH_MAX> resolved{};
    if (!::realpath(path.c_str(), resolved.data()))
        return fail(last_error_text());
    return Path(resolved.data());
}

bool is_inside(const Path& path, const Path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

std::string lower_extension(const Path& path) {
    const std::string extension = path.extension().native();
    return extension.empty() ? "" : ascii_lower(extension.substr(1));
}

Result<Path> current_folder() {
    std::error_code error;
    Path folder = std::filesystem::current_path(error);
    if (error)
        return fail(system_error_text(error.value()));
    return folder;
}

Result<Path> current_executable() {
    return canonicalize_path("/proc/self/exe");
}

} // namespace ondrel::os
