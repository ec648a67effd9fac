#pragma once

#include "lib/managed_state.h"
#include "shell/bridge.h"
#include "shell/desktop.h"

namespace ondrel {

/// Knows every command by name. Both arguments must outlive it.
[[nodiscard]] shell::Dispatcher invoke_dispatcher(shell::Desktop& desktop, ManagedState& state);

} // namespace ondrel
