#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Several starts can hand the viewer their requests at once, and the one that reads piped text
// can reach it after a later one: each names when it was asked for, and the latest of those wins.

namespace ondrel {

inline constexpr std::string_view request_time_option = "--request-time=";

/// Now, on the steady clock, which every process of the machine shares.
[[nodiscard]] std::uint64_t request_time_now();

/// The argument that carries the time to the viewer.
[[nodiscard]] std::string request_time_argument(std::uint64_t time);

/// The time that a process's arguments carry; none when they carry none that can be read.
[[nodiscard]] std::optional<std::uint64_t> request_time_of(std::span<const std::string> arguments);

} // namespace ondrel
