#include "commands/document/watcher.h"

namespace ondrel {
namespace {

constexpr auto debounce = std::chrono::milliseconds(250);

void notify_document_changed(shell::Desktop& app, const Path& path) {
    app.emit("document:changed", {{"path", os::path_text(path)}});
}

} // namespace

Result<void> watch_document(shell::Desktop& app, DocumentWatchers& watchers, const Path& path) {
    if (watchers.with([&](const auto& all) { return all.contains(path); }))
        return {};
    auto watcher =
        app.watch_file(path, debounce, [&app, path] { notify_document_changed(app, path); });
    if (!watcher)
        return fail(watcher.error());
    watchers.with([&](auto& all) { all.insert_or_assign(path, std::move(*watcher)); });
    return {};
}

} // namespace ondrel
