#pragma once

#include "os/path.h"
#include "os/result.h"

namespace ondrel::launcher {

/// Reads standard input to its end and writes it, as UTF-8, to a new hand-off file.
[[nodiscard]] Result<Path> hand_off_piped_input();

} // namespace ondrel::launcher
