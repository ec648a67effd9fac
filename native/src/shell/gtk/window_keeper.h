#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "os/path.h"
#include "shell/gtk/glib.h"
#include "shell/window_state.h"

namespace ondrel::shell::gtk {

/// Gives a window the size, place and state that it had in the last run, and follows them.
class WindowKeeper {
public:
    /// To be made before the window is shown. Without a file nothing is restored or saved.
    WindowKeeper(GtkWindow* window, std::string label, std::optional<Path> file);

    [[nodiscard]] const WindowState& state() const { return m_state; }
    void save();

private:
    void restore();
    void note_geometry();

    GtkWindow* m_window;
    std::string m_label;
    std::optional<Path> m_file;
    WindowState m_state;
    Timer m_settled;
};

} // namespace ondrel::shell::gtk
