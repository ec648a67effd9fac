#pragma once

#include <optional>
#include <string>

#include "os/result.h"

namespace ondrel::launcher {

struct Cli {
    bool read_stdin = false;
    std::optional<std::string> path;
};

/// Fails with the exit code when the program has nothing more to do: help, the version or a usage
/// error has been printed.
[[nodiscard]] Result<Cli, int> parse_command_line(int argc, const char* const* argv);

} // namespace ondrel::launcher
