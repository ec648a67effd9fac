#include "commands/recent/recent.h"

#include <algorithm>

#include "commands/rendering/stored_rendering.h"

namespace ondrel {
namespace {

void save(const Recents& recents) {
    if (recents.file)
        save_recents(*recents.file, recents.entries.copy());
}

} // namespace

Recents::Recents(std::optional<Path> recent_file, std::optional<Path> renderings_folder)
    : file(std::move(recent_file)), renderings(std::move(renderings_folder)),
      entries(file ? load_recents(*file) : std::vector<RecentEntry>()) {}

void add_recent(Recents& recents, const std::string& path) {
    const double scroll = recent_scroll_for(recents, path).value_or(0);
    const auto dropped = recents.entries.with([&](std::vector<RecentEntry>& entries) {
        std::erase_if(entries, [&](const RecentEntry& entry) { return entry.path == path; });
        entries.insert(entries.begin(), {path, scroll});
        std::vector<std::string> left;
        while (entries.size() > most_recent_entries) {
            const std::string last = std::move(entries.back().path);
            entries.pop_back();
            if (std::ranges::find(entries, last, &RecentEntry::path) == entries.end())
                left.push_back(last);
        }
        return left;
    });
    save(recents);
    for (const std::string& left : dropped)
        forget_rendering(recents, left);
}

std::optional<double> recent_scroll_for(const Recents& recents, const std::string& path) {
    const std::vector<RecentEntry> entries = recents.entries.copy();
    const auto entry = std::ranges::find(entries, path, &RecentEntry::path);
    return entry == entries.end() ? std::nullopt : std::optional(entry->scroll);
}

void save_scroll(Recents& recents, const std::string& path, double scroll) {
    const bool is_listed = recents.entries.with([&](std::vector<RecentEntry>& entries) {
        const auto entry = std::ranges::find(entries, path, &RecentEntry::path);
        if (entry == entries.end())
            return false;
        entry->scroll = scroll;
        return true;
    });
    if (is_listed)
        save(recents);
}

std::vector<std::string> list_recent_paths(const Recents& recents) {
    std::vector<std::string> paths;
    for (RecentEntry& entry : recents.entries.copy())
        paths.push_back(std::move(entry.path));
    return paths;
}

} // namespace ondrel
