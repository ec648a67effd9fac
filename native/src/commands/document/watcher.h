#pragma once

#include <map>
#include <memory>

#include "os/guarded.h"
#include "shell/desktop.h"

namespace ondrel {

/// One watcher for each canonical path that was ever opened; they live until the process ends.
using DocumentWatchers = Guarded<std::map<Path, std::unique_ptr<shell::FileWatcher>>>;

/// Sends "document:changed" whenever the file at that canonical path changes.
[[nodiscard]] Result<void> watch_document(shell::Desktop& app, DocumentWatchers& watchers,
                                          const Path& path);

} // namespace ondrel
