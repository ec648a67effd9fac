#include "lib/binding.h"

#include <fmt/core.h>

namespace ondrel::binding {

const InputJson& find_argument(const shell::Call& call, Key key, bool required) {
    static const InputJson absent;
    if (call.arguments.is_array())
        throw std::invalid_argument(fmt::format(
            "command {} expected a value for key {} but the IPC call used a bytes payload",
            call.command, key.name));
    if (const auto found = call.arguments.find(key.name); found != call.arguments.end())
        return *found;
    if (required)
        throw std::invalid_argument(
            fmt::format("command {} missing required key {}", call.command, key.name));
    return absent;
}

void throw_invalid_argument(const shell::Call& call, Key key, std::string_view reason) {
    throw std::invalid_argument(
        fmt::format("invalid args `{}` for command `{}`: {}", key.name, call.command, reason));
}

} // namespace ondrel::binding
