#pragma once

#include <optional>
#include <string_view>

#include "os/path.h"

// Piped text reaches the viewer as a file that the launcher writes and the viewer deletes.

namespace ondrel {

inline constexpr std::string_view stdin_file_option = "--stdin-file";

/// The hand-off folder, which need not exist.
[[nodiscard]] std::optional<Path> stdin_temp_dir();

/// Whether a canonical path names a hand-off file. Only those may be deleted after reading.
[[nodiscard]] bool accept_stdin_temp_path(const Path& path);

/// Deletes the hand-off files that no viewer picked up within a day.
void clean_stale_stdin_files(const Path& folder);

} // namespace ondrel
