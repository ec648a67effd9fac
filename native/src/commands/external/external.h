#pragma once

#include <string>

#include "shell/desktop.h"

namespace ondrel {

/// Hands a web or mail link to its default program, and refuses every other kind.
[[nodiscard]] Result<void> open_external(shell::Desktop& app, const std::string& url);

[[nodiscard]] Result<void> open_containing_folder(shell::Desktop& app, const std::string& path);

} // namespace ondrel
