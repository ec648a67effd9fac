#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "os/result.h"

namespace ondrel {

/// What we write: keys keep the order in which they were added.
using Json = nlohmann::ordered_json;

/// What we read: key look-up stays logarithmic however many keys a sender piles up.
using InputJson = nlohmann::json;

/// Refuses text that is nested deeply enough to overflow the stack of whoever walks it.
[[nodiscard]] Result<InputJson> parse_json(std::string_view text,
                                           const InputJson::parser_callback_t& observer = nullptr);

/// Compact JSON; bytes that aren't UTF-8 become U+FFFD.
[[nodiscard]] std::string json_text(const Json& value);

/// Converts like InputJson::get, and throws like it, but never turns a fraction, a negative or an
/// overlarge number into an unsigned one.
template <class Value> [[nodiscard]] Value read_json(const InputJson& json) {
    if constexpr (std::unsigned_integral<Value> && !std::same_as<Value, bool>) {
        if (!json.is_number_unsigned() ||
            json.get<std::uint64_t>() > std::numeric_limits<Value>::max())
            throw std::invalid_argument("expected an unsigned integer of at most " +
                                        std::to_string(std::numeric_limits<Value>::max()));
    }
    return json.get<Value>();
}

/// The member's value; none when it is absent or null.
template <class Value>
[[nodiscard]] std::optional<Value> read_optional(const InputJson& object, std::string_view key) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return std::nullopt;
    return read_json<Value>(*member);
}

} // namespace ondrel

template <class Value> struct nlohmann::adl_serializer<std::optional<Value>> {
    static void to_json(ondrel::Json& json, const std::optional<Value>& value) {
        json = value ? ondrel::Json(*value) : ondrel::Json();
    }
};
