#pragma once

#include <functional>
#include <optional>

#include <gtk/gtk.h>

#include "shell/bridge.h"
#include "shell/gtk/menu_bar.h"
#include "shell/gtk/web_view.h"
#include "shell/gtk/window_keeper.h"

namespace ondrel::shell::gtk {

/// The native window around the page. Closing it ends the main loop.
class MainWindow final : public PageWindow {
public:
    MainWindow(const Context& context, const Bridge& bridge, std::optional<Path> state_file,
               PageFiller filler);

    [[nodiscard]] GtkWindow* window() const { return m_window.get(); }
    [[nodiscard]] WebView& page() { return m_page; }
    [[nodiscard]] bool is_closing() const { return m_closing; }

    void set_menu(const Menu& menu, const MenuHandler& handler);
    void show();
    void bring_to_front();
    void close();

    [[nodiscard]] std::string_view label() const override { return m_label; }
    void listen(const std::string& event) override { m_page.events().listen(event); }
    [[nodiscard]] bool is_fullscreen() const override { return m_keeper.state().fullscreen; }
    void set_fullscreen(bool fullscreen) override;

private:
    static void destroy(GtkWindow* window) { gtk_widget_destroy(GTK_WIDGET(window)); }

    void accept_dropped_files();

    std::string_view m_label;
    WebView m_page;
    Owned<GtkWindow, destroy> m_window;
    GtkBox* m_column;
    WindowKeeper m_keeper;
    bool m_closing = false;
    Timer m_close_deadline;
};

} // namespace ondrel::shell::gtk
