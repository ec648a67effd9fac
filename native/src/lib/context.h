#pragma once

#include "shell/context.h"

namespace ondrel {

/// The web build, compiled in. Its definition is generated.
[[nodiscard]] shell::AssetTable embedded_assets();

[[nodiscard]] shell::Context generated_context(shell::AssetTable assets);

} // namespace ondrel
