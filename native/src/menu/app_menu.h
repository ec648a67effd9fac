#pragma once

#include <string>

#include "commands/recent/recent.h"
#include "shell/desktop.h"

namespace ondrel {

/// Open Recent shows the list as it is now, for the whole run.
[[nodiscard]] shell::Menu build_app_menu(const Recents& recents);

/// Exits for File > Exit, and passes every other choice to the page as "menu:action".
void handle_menu_event(shell::Desktop& app, const std::string& id);

} // namespace ondrel
