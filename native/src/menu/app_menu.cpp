#include "menu/app_menu.h"

#include <algorithm>

namespace ondrel {
namespace {

using shell::Menu;
using shell::MenuItem;

const std::string recent_prefix = "recent:";
const std::string no_recent_id = recent_prefix + "empty";

MenuItem submenu(std::string label, Menu items) {
    return {.label = std::move(label), .items = std::move(items)};
}

Menu menu_bar(Menu recent_items) {
    const MenuItem separator;
    const Menu file{
        {"open", "&Open…", "CmdOrCtrl+O"},
        {"open-folder", "Open &Folder…", "CmdOrCtrl+Shift+O"},
        submenu("Open &Recent", std::move(recent_items)),
        {"reload", "&Reload", "Alt+R"},
        {"close", "&Close", "CmdOrCtrl+F4"},
        {"save-html", "Save as &HTML…", "CmdOrCtrl+Shift+H"},
        {"save-docx", "Export as &Word…", "CmdOrCtrl+Shift+W"},
        {"export-pdf", "&Export as PDF…", "CmdOrCtrl+Shift+E"},
        separator,
        {"open-containing-folder", "Open Containing &Folder"},
        {"copy-path", "Copy File &Path"},
        separator,
        {"print", "&Print…", "CmdOrCtrl+P"},
        separator,
        {"exit", "E&xit"},
    };
    const Menu view{
        {"toggle-theme", "Toggle &Theme", "Alt+T"},
        {"focus-mode", "Toggle &Focus Mode", "CmdOrCtrl+D"},
        separator,
        // A text field of the page keeps these two keys, so the page, not GTK, decides on them.
        {.id = "toggle-toc", .label = "Toggle T&OC", .key_hint = "Alt+O"},
        {"toggle-git-diff", "Toggle &Git Diff", "CmdOrCtrl+Shift+D"},
        {.id = "toggle-verify", .label = "&Verify Document", .key_hint = "CmdOrCtrl+Shift+V"},
        {"toggle-metadata", "Show &Metadata Card", "CmdOrCtrl+Shift+M"},
        {"toggle-line-numbers", "Show Line &Numbers", "CmdOrCtrl+Shift+L"},
        {"toggle-split", "Open &Split View", "CmdOrCtrl+Alt+S"},
        {"workspace-search", "&Search Workspace…", "CmdOrCtrl+Shift+F"},
        separator,
        {"zoom-in", "&Bigger", "CmdOrCtrl+="},
        {"zoom-out", "&Smaller", "CmdOrCtrl+-"},
        {"zoom-reset", "&Reset Text Size", "CmdOrCtrl+0"},
        separator,
        {"toggle-fullscreen", "Toggle &Fullscreen", "F11"},
    };
    const Menu go{
        {"go-back", "&Back", "Alt+Left"},
        {"go-forward", "&Forward", "Alt+Right"},
    };
    const Menu help{
        {.id = "show-shortcuts", .label = "&Keyboard Shortcuts", .key_hint = "?"},
        {"about", "&About"},
    };
    return {submenu("&File", file), submenu("&View", view), submenu("&Go", go),
            submenu("&Help", help)};
}

/// The file's name, with no character taken for a mnemonic.
std::string recent_label(const std::string& path) {
    std::string label;
    for (const char byte : path.substr(path.rfind('/') + 1))
        label.append(byte == '&' ? 2 : 1, byte);
    return label;
}

bool has_item(const Menu& menu, const std::string& id) {
    return std::ranges::any_of(
        menu, [&](const MenuItem& item) { return item.id == id || has_item(item.items, id); });
}

} // namespace

Menu build_app_menu(const Recents& recents) {
    Menu recent_items;
    for (const std::string& path : list_recent_paths(recents))
        recent_items.push_back({recent_prefix + path, recent_label(path)});
    if (recent_items.empty())
        recent_items.push_back({.id = no_recent_id, .label = "(empty)", .enabled = false});
    return menu_bar(std::move(recent_items));
}

void handle_menu_event(shell::Desktop& app, const std::string& id) {
    if (id.empty() || id == no_recent_id)
        return;
    if (id == "exit")
        app.exit();
    else if (id.starts_with(recent_prefix))
        app.emit("menu:action", "open-recent:" + id.substr(recent_prefix.size()));
    else if (has_item(menu_bar({}), id))
        app.emit("menu:action", id);
}

} // namespace ondrel
