#include "shell/gtk/menu_bar.h"

#include <map>
#include <sstream>

#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

struct Shortcut {
    guint key = 0;
    GdkModifierType modifiers{};
};

Shortcut parse_shortcut(const std::string& text) {
    static const std::map<std::string, GdkModifierType> modifiers{
        {"CmdOrCtrl", GDK_CONTROL_MASK}, {"Shift", GDK_SHIFT_MASK}, {"Alt", GDK_MOD1_MASK}};
    Shortcut shortcut;
    std::istringstream pieces(text);
    for (std::string piece; std::getline(pieces, piece, '+');) {
        if (const auto modifier = modifiers.find(piece); modifier != modifiers.end())
            shortcut.modifiers = GdkModifierType(shortcut.modifiers | modifier->second);
        else if (piece.size() == 1)
            shortcut.key = gdk_unicode_to_keyval(static_cast<guint32>(g_ascii_tolower(piece[0])));
        else
            shortcut.key = gdk_keyval_from_name(piece.c_str());
    }
    return shortcut;
}

/// GTK marks the mnemonic with "_" where our labels use "&".
std::string gtk_mnemonic(std::string_view label) {
    std::string converted;
    for (; !label.empty(); label.remove_prefix(label.starts_with("&&") ? 2 : 1)) {
        if (label.starts_with('_'))
            converted += "__";
        else if (label.starts_with('&') && !label.starts_with("&&"))
            converted += '_';
        else
            converted += label.front();
    }
    return converted;
}

void fill_menu(GtkWidget* parent, const Menu& menu, GtkAccelGroup* accelerators,
               const MenuHandler& handler);

GtkWidget* create_item(const MenuItem& item, GtkAccelGroup* accelerators,
                       const MenuHandler& handler) {
    if (item.id.empty() && item.items.empty())
        return gtk_separator_menu_item_new();

    GtkWidget* widget = gtk_menu_item_new_with_mnemonic(gtk_mnemonic(item.label).c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    if (!item.items.empty()) {
        GtkWidget* submenu = gtk_menu_new();
        fill_menu(submenu, item.items, accelerators, handler);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        return widget;
    }
    if (const Shortcut shortcut = parse_shortcut(item.accelerator); shortcut.key != 0)
        gtk_widget_add_accelerator(widget, "activate", accelerators, shortcut.key,
                                   shortcut.modifiers, GTK_ACCEL_VISIBLE);
    if (const Shortcut hint = parse_shortcut(item.key_hint); hint.key != 0)
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), hint.key,
                                  hint.modifiers);
    connect(widget, "activate", [handler, id = item.id](GtkMenuItem*) { handler(id); });
    return widget;
}

void fill_menu(GtkWidget* parent, const Menu& menu, GtkAccelGroup* accelerators,
               const MenuHandler& handler) {
    for (const MenuItem& item : menu)
        gtk_menu_shell_append(GTK_MENU_SHELL(parent), create_item(item, accelerators, handler));
}

} // namespace

GtkWidget* create_menu_bar(GtkWindow* window, const Menu& menu, const MenuHandler& handler) {
    const Ref<GtkAccelGroup> accelerators(gtk_accel_group_new());
    gtk_window_add_accel_group(window, accelerators.get());
    GtkWidget* bar = gtk_menu_bar_new();
    fill_menu(bar, menu, accelerators.get(), handler);
    return bar;
}

} // namespace ondrel::shell::gtk
