#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "os/result.h"

namespace ondrel {
using Path = std::filesystem::path;
}

namespace ondrel::os {

/// The path as the page and the data files see it. Each byte that isn't UTF-8 becomes U+FFFD with
/// two variation selectors, which show as nothing but keep the byte, so the text leads back. No
/// two paths have the same text, also when a name holds such a U+FFFD and selectors of its own.
[[nodiscard]] std::string path_text(const Path& path);

/// The path that a text of path_text names; any other text names the path it spells, markers
/// and all.
[[nodiscard]] Path text_path(std::string_view text);

[[nodiscard]] std::optional<std::string> optional_path_text(const std::optional<Path>& path);

/// Refuses a path with a NUL in it, which the system would silently cut short.
[[nodiscard]] Result<void> check_path(const Path& path);

/// The absolute form of an existing path, with links, "." and ".." resolved.
[[nodiscard]] Result<Path> canonicalize_path(const Path& path);

/// Compares whole components, so /docs holds itself and /docs/a but not /docs2/a.
[[nodiscard]] bool is_inside(const Path& path, const Path& folder);

/// The extension without its dot, in ASCII lower case; empty when there is none.
[[nodiscard]] std::string lower_extension(const Path& path);

[[nodiscard]] Result<Path> current_folder();

/// The running program's own file, also when it was started through a link.
[[nodiscard]] Result<Path> current_executable();

} // namespace ondrel::os
