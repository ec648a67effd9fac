#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>

#include "shell/menu.h"

namespace ondrel::shell::gtk {

using MenuHandler = std::function<void(const std::string& id)>;

/// Also gives `window` the menu's accelerators. GTK tries those before the focused widget sees the
/// key, so a key that both the menu and the page know runs its action once.
[[nodiscard]] GtkWidget* create_menu_bar(GtkWindow* window, const Menu& menu,
                                         const MenuHandler& handler);

} // namespace ondrel::shell::gtk
