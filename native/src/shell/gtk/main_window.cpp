#include "shell/gtk/main_window.h"

#include "shell/assets.h"

namespace ondrel::shell::gtk {
namespace {

constexpr auto longest_wait_for_page = std::chrono::seconds(5);

void set_icon(GtkWindow* window, const Context& context) {
    const Asset* icon = find_asset(context.assets, context.window_icon);
    if (!icon)
        return;
    const Ref<GInputStream> stream(g_memory_input_stream_new_from_data(
        icon->bytes.data(), static_cast<gssize>(icon->bytes.size()), nullptr));
    const Ref<GdkPixbuf> image(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
    gtk_window_set_icon(window, image.get());
}

GtkWindow* create_window(const Context& context) {
    const WindowDefinition& definition = context.main_window;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, std::string(definition.title).c_str());
    gtk_window_set_default_size(window, definition.width, definition.height);
    set_icon(window, context);
    return window;
}

Json dropped_paths(GtkSelectionData* selection) {
    Json paths = Json::array();
    const Owned<char*, g_strfreev> uris(gtk_selection_data_get_uris(selection));
    for (char** uri = uris.get(); uri && *uri; ++uri) {
        if (const OwnedText path{g_filename_from_uri(*uri, nullptr, nullptr)})
            paths.push_back(os::path_text(path.get()));
    }
    return paths;
}

} // namespace

MainWindow::MainWindow(const Context& context, const Bridge& bridge, std::optional<Path> state_file,
                       PageFiller filler)
    : m_label(context.main_window.label),
      m_page(context, std::move(filler),
             [this, &bridge](std::string_view message, Bridge::Reply reply) {
                 bridge.answer(*this, message, std::move(reply));
             }),
      m_window(create_window(context)), m_column(GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))),
      m_keeper(window(), std::string(m_label), std::move(state_file)) {
    gtk_box_pack_end(m_column, m_page.widget(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window()), GTK_WIDGET(m_column));
    accept_dropped_files();
    connect(
        window(), "delete-event",
        [this](GtkWidget*, GdkEvent*) {
            close();
            return TRUE;
        },
        // GTK must not destroy the window that we own, and one that failed to close still goes.
        [](GtkWidget*, GdkEvent*) {
            if (gtk_main_level() > 0)
                gtk_main_quit();
            return TRUE;
        });
}

void MainWindow::set_menu(const Menu& menu, const MenuHandler& handler) {
    gtk_box_pack_start(m_column, create_menu_bar(window(), menu, handler), FALSE, FALSE, 0);
}

void MainWindow::show() {
    gtk_widget_grab_focus(m_page.widget());
    gtk_widget_show_all(GTK_WIDGET(window()));
}

void MainWindow::bring_to_front() {
    gtk_window_deiconify(window());
    gtk_window_present(window());
}

void MainWindow::close() {
    if (std::exchange(m_closing, true))
        return;
    m_keeper.save();
    const auto quit = [] {
        if (gtk_main_level() > 0)
            gtk_main_quit();
    };
    m_page.unload(quit);
    m_close_deadline.start(longest_wait_for_page, quit);
}

void MainWindow::set_fullscreen(bool fullscreen) {
    if (fullscreen)
        gtk_window_fullscreen(window());
    else
        gtk_window_unfullscreen(window());
}

void MainWindow::accept_dropped_files() {
    // The web view would navigate to a dropped file; the window reports it to the page instead.
    gtk_drag_dest_unset(m_page.widget());
    GtkWidget* target = GTK_WIDGET(window());
    gtk_drag_dest_set(target, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(target);
    connect(
        target, "drag-data-received",
        [this](GtkWidget*, GdkDragContext*, int, int, GtkSelectionData* selection, guint, guint) {
            m_page.events().emit("shell:drop", json_text(dropped_paths(selection)));
        });
}

} // namespace ondrel::shell::gtk
