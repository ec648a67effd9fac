#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace ondrel::launcher {

/// Writes one line to standard error. Unlike fmt::print it can't throw, so a standard error that is
/// closed or full loses the message and leaves the exit code as it is.
inline void report(std::string_view message) {
    const std::string line = fmt::format("ondrel: {}\n", message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace ondrel::launcher
