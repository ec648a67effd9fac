#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/path.h"

namespace ondrel {

struct RecentEntry {
    std::string path;
    /// Pixels from the top.
    double scroll = 0;

    bool operator==(const RecentEntry&) const = default;
};

[[nodiscard]] std::optional<Path> recent_file_path(const std::optional<Path>& data_folder);

/// Reads the current form and the older list of bare paths. One flaw makes the whole list empty.
[[nodiscard]] std::vector<RecentEntry> parse_recents(std::string_view text);

[[nodiscard]] std::vector<RecentEntry> load_recents(const Path& file);

/// A failure isn't worth interrupting the reader for, so it isn't reported.
void save_recents(const Path& file, const std::vector<RecentEntry>& entries);

} // namespace ondrel
