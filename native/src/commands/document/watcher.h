#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/guarded.h"
#include "shell/desktop.h"

namespace ondrel {

/// One watcher for each canonical path that the page can still show.
using DocumentWatchers = Guarded<std::map<Path, std::unique_ptr<shell::FileWatcher>>>;

/// Sends "document:changed" whenever the file at that canonical path changes.
[[nodiscard]] Result<void> watch_document(shell::Desktop& app, DocumentWatchers& watchers,
                                          const Path& path);

/// Watches the documents at these canonical paths, those that the page can still show, and ends
/// every other watcher. A path that can't be watched is left out.
void watch_only(shell::Desktop& app, DocumentWatchers& watchers,
                const std::vector<std::string>& paths);

} // namespace ondrel
