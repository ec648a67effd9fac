#include "commands/document/request_time.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace ondrel {

std::uint64_t request_time_now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

std::string request_time_argument(std::uint64_t time) {
    return std::string(request_time_option) + std::to_string(time);
}

std::optional<std::uint64_t> request_time_of(std::span<const std::string> arguments) {
    const auto found = std::ranges::find_if(arguments, [](const std::string& argument) {
        return argument.starts_with(request_time_option);
    });
    if (found == arguments.end())
        return std::nullopt;
    const std::string_view digits = std::string_view(*found).substr(request_time_option.size());
    std::uint64_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return time;
}

} // namespace ondrel
