#include "commands/document/watcher.h"

#include <set>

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

void watch_only(shell::Desktop& app, DocumentWatchers& watchers,
                const std::vector<std::string>& paths) {
    std::set<Path> kept;
    for (const std::string& path : paths)
        kept.insert(os::text_path(path));
    // Ended once the lock is given back, as watchers are made without it.
    std::vector<std::unique_ptr<shell::FileWatcher>> ended;
    watchers.with([&](auto& all) {
        for (auto entry = all.begin(); entry != all.end();) {
            if (kept.contains(entry->first)) {
                ++entry;
                continue;
            }
            ended.push_back(std::move(entry->second));
            entry = all.erase(entry);
        }
    });
    ended.clear();
    // One that an earlier list left out while it was being opened is watched again.
    for (const Path& path : kept)
        std::ignore = watch_document(app, watchers, path);
}

} // namespace ondrel
