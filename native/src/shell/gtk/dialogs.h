#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "shell/desktop.h"

namespace ondrel::shell::gtk {

struct FileDialog {
    GtkFileChooserAction action;
    std::optional<FileFilter> filter{};
    std::string suggested_name{};
};

/// Returns at once. `done` gets the chosen path; none for a cancelled dialog or a remote place.
void show_file_dialog(GtkWindow* parent, const FileDialog& dialog,
                      std::function<void(std::optional<Path>)> done);

} // namespace ondrel::shell::gtk
