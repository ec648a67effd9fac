#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/recent/recent_file.h"
#include "os/guarded.h"

namespace ondrel {

/// The documents opened last, most recent first. Every change is saved at once.
struct Recents {
    /// Loads the list. Without a file it starts empty and lives in memory only.
    explicit Recents(std::optional<Path> recent_file,
                     std::optional<Path> renderings_folder = std::nullopt);

    std::optional<Path> file;
    /// The stored renderings of the listed documents, which go with their entries.
    std::optional<Path> renderings;
    Guarded<std::vector<RecentEntry>> entries;
};

/// Moves the path to the front, keeping its scroll position.
void add_recent(Recents& recents, const std::string& path);

[[nodiscard]] std::optional<double> recent_scroll_for(const Recents& recents,
                                                      const std::string& path);

/// Does nothing for a path that isn't listed.
void save_scroll(Recents& recents, const std::string& path, double scroll);

[[nodiscard]] std::vector<std::string> list_recent_paths(const Recents& recents);

} // namespace ondrel
