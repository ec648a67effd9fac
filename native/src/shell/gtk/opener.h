#pragma once

#include <string>

#include "os/path.h"
#include "os/result.h"

namespace ondrel::shell::gtk {

[[nodiscard]] Result<void> open_url(const std::string& url);

/// Selects the file in the file manager, or opens its folder where none offers that.
[[nodiscard]] Result<void> reveal(const Path& path);

} // namespace ondrel::shell::gtk
