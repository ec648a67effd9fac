#include "shell/gtk/opener.h"

#include <array>

#include "shell/gtk/glib.h"
#include "shell/gtk/rendering.h"

namespace ondrel::shell::gtk {
namespace {

std::string file_uri(const Path& path) {
    const Ref<GFile> file(g_file_new_for_path(path.c_str()));
    return OwnedText(g_file_get_uri(file.get())).get();
}

} // namespace

Result<void> open_url(const std::string& url) {
    const Ref<GAppLaunchContext> launch(g_app_launch_context_new());
    withhold_rendering_preference(launch.get());
    ErrorSlot error;
    if (!g_app_info_launch_default_for_uri(url.c_str(), launch.get(), error.out()))
        return fail(error.text());
    return {};
}

Result<void> reveal(const Path& path) {
    const std::string folder = file_uri(path.parent_path());
    const Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus)
        return open_url(folder);

    const std::string file = file_uri(path);
    const std::array<const char*, 2> items{file.c_str(), nullptr};
    const Completion done = on_completion([folder](GObject* source, GAsyncResult* result) {
        const Owned<GVariant, g_variant_unref> reply(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        if (!reply)
            std::ignore = open_url(folder);
    });
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1",
                           "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                           "ShowItems", g_variant_new("(^ass)", items.data(), ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, done.callback, done.data);
    return {};
}

} // namespace ondrel::shell::gtk
