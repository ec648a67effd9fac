#pragma once

#include "shell/desktop.h"

namespace ondrel::shell::gtk {

[[nodiscard]] Result<std::unique_ptr<FileWatcher>>
watch_file(const Path& path, std::chrono::milliseconds debounce, std::function<void()> on_change);

} // namespace ondrel::shell::gtk
