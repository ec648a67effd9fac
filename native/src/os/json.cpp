#include "os/json.h"

#include "os/text.h"

namespace ondrel {
namespace {

constexpr int deepest_nesting = 512;

bool is_too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t offset = 0; offset < text.size(); ++offset) {
        const char byte = text[offset];
        if (byte == '"')
            in_string = !in_string;
        else if (in_string)
            offset += byte == '\\' ? 1 : 0;
        else if (byte == ']' || byte == '}')
            --depth;
        else if ((byte == '[' || byte == '{') && ++depth > deepest_nesting)
            return true;
    }
    return false;
}

} // namespace

Result<InputJson> parse_json(std::string_view text, const InputJson::parser_callback_t& observer) {
    // The parser would pass over a byte-order mark and take a NUL for the end of the text.
    if (text.starts_with(os::utf8_byte_order_mark) || text.find('\0') != std::string_view::npos)
        return fail("unexpected character");
    if (is_too_deep(text))
        return fail("nested too deeply");
    try {
        return Result<InputJson>(tl::in_place, InputJson::parse(text, observer));
    } catch (const InputJson::exception& error) {
        return fail(error.what());
    }
}

std::string json_text(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace ondrel
