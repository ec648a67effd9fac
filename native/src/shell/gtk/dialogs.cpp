#include "shell/gtk/dialogs.h"

#include "shell/gtk/glib.h"

namespace ondrel::shell::gtk {
namespace {

// GTK's patterns are case-sensitive, and README.MD is a Markdown file too.
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (const char letter : extension)
        pattern += {'[', letter, g_ascii_toupper(letter), ']'};
    return pattern;
}

GtkFileFilter* create_filter(const FileFilter& filter) {
    GtkFileFilter* created = gtk_file_filter_new();
    gtk_file_filter_set_name(created, filter.name.c_str());
    for (const std::string& extension : filter.extensions)
        gtk_file_filter_add_pattern(created, any_case_pattern(extension).c_str());
    return created;
}

std::optional<Path> chosen_path(GtkFileChooser* chooser) {
    const OwnedText name(gtk_file_chooser_get_filename(chooser));
    return name ? std::optional<Path>(name.get()) : std::nullopt;
}

const char* default_title(GtkFileChooserAction action) {
    if (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER)
        return "Select Folder";
    return action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Save As" : "Open";
}

} // namespace

void show_file_dialog(GtkWindow* parent, const FileDialog& dialog,
                      std::function<void(std::optional<Path>)> done) {
    GtkFileChooserNative* native = gtk_file_chooser_native_new(default_title(dialog.action), parent,
                                                               dialog.action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    if (dialog.filter)
        gtk_file_chooser_add_filter(chooser, create_filter(*dialog.filter));
    // GTK would start in its list of recent files, from which it accepts no typed folder.
    if (dialog.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER)
        gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    if (dialog.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, dialog.suggested_name.c_str());
    }
    connect(native, "response", [done = std::move(done)](GtkFileChooser* answered, int response) {
        const Ref<GtkFileChooser> owned(answered);
        done(response == GTK_RESPONSE_ACCEPT ? chosen_path(answered) : std::nullopt);
    });
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

} // namespace ondrel::shell::gtk
