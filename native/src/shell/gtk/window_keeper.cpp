#include "shell/gtk/window_keeper.h"

namespace ondrel::shell::gtk {
namespace {

bool is_on_a_monitor(GdkDisplay* display, const WindowState& state) {
    const GdkRectangle window{state.x, state.y, state.width, state.height};
    for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
        GdkRectangle monitor;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &monitor);
        if (gdk_rectangle_intersect(&window, &monitor, nullptr))
            return true;
    }
    return false;
}

} // namespace

WindowKeeper::WindowKeeper(GtkWindow* window, std::string label, std::optional<Path> file)
    : m_window(window), m_label(std::move(label)), m_file(std::move(file)) {
    gtk_window_get_default_size(window, &m_state.width, &m_state.height);
    restore();
    connect(window, "window-state-event", [this](GtkWidget*, GdkEventWindowState* event) {
        m_state.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        m_state.fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        return FALSE;
    });
    // Maximizing can report the new size before the new state, so only a size that lasts counts.
    connect(window, "configure-event", [this](GtkWidget*, GdkEventConfigure*) {
        m_settled.start(std::chrono::milliseconds(100), [this] { note_geometry(); });
        return FALSE;
    });
}

void WindowKeeper::save() {
    note_geometry();
    if (m_file)
        save_window_state(*m_file, m_label, m_state);
}

void WindowKeeper::restore() {
    const auto saved = m_file ? load_window_state(*m_file, m_label) : std::nullopt;
    if (!saved)
        return;
    m_state = *saved;
    // The only window is always shown: hidden, it could never be brought back.
    m_state.visible = true;
    gtk_window_set_default_size(m_window, m_state.width, m_state.height);
    gtk_window_set_decorated(m_window, m_state.decorated);
    if (is_on_a_monitor(gtk_widget_get_display(GTK_WIDGET(m_window)), m_state))
        gtk_window_move(m_window, m_state.x, m_state.y);
    if (m_state.maximized)
        gtk_window_maximize(m_window);
    if (m_state.fullscreen)
        gtk_window_fullscreen(m_window);
}

void WindowKeeper::note_geometry() {
    if (m_state.maximized || m_state.fullscreen)
        return;
    gtk_window_get_size(m_window, &m_state.width, &m_state.height);
    gtk_window_get_position(m_window, &m_state.x, &m_state.y);
}

} // namespace ondrel::shell::gtk
