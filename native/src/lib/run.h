#pragma once

#include "lib/command_line.h"

namespace ondrel {

/// Assembles the viewer and runs it to its end. Returns the exit code.
[[nodiscard]] int run(Arguments arguments);

} // namespace ondrel
