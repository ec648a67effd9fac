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

/// As many as the menu shows.
constexpr std::size_t most_recent_entries = 10;

struct RecentList {
    std::vector<RecentEntry> entries;
    /// Whether the text held more entries, or damaged ones.
    bool was_cut = false;
};

[[nodiscard]] std::optional<Path> recent_file_path(const std::optional<Path>& data_folder);

/// Reads the current form and the older list of bare paths, keeping the first entries that are
/// whole. Text that isn't a JSON list gives none.
[[nodiscard]] RecentList read_recent_list(std::string_view text);

[[nodiscard]] std::vector<RecentEntry> parse_recents(std::string_view text);

/// Cuts the file to what it gives.
[[nodiscard]] std::vector<RecentEntry> load_recents(const Path& file);

/// The text of a file holding the entries, which reads back as the same entries.
[[nodiscard]] std::string recent_list_text(const std::vector<RecentEntry>& entries);

/// A failure isn't worth interrupting the reader for, so it isn't reported.
void save_recents(const Path& file, const std::vector<RecentEntry>& entries);

} // namespace ondrel
