#include "commands/recent/recent_file.h"

#include <algorithm>
#include <set>

#include "os/file.h"
#include "os/folder.h"
#include "os/json.h"

namespace ondrel {
namespace {

/// None unless the text is JSON in which no entry gives a key twice.
std::optional<InputJson> parse_with_unique_keys(std::string_view text) {
    using Event = InputJson::parse_event_t;
    constexpr int entry_depth = 1;
    std::set<std::string> keys;
    bool is_unique = true;
    auto parsed = parse_json(text, [&](int depth, Event event, const InputJson& value) {
        if (event == Event::object_start && depth == entry_depth)
            keys.clear();
        if (event == Event::key && depth == entry_depth + 1)
            is_unique = keys.insert(value.get<std::string>()).second && is_unique;
        return true;
    });
    if (!parsed || !is_unique)
        return std::nullopt;
    return std::make_optional<InputJson>(std::move(*parsed));
}

RecentEntry read_entry(const InputJson& entry) {
    if (entry.is_array() && entry.size() <= 2)
        return {entry.at(0).get<std::string>(), entry.size() == 2 ? entry[1].get<double>() : 0};
    return {entry.at("path").get<std::string>(), entry.value("scroll", 0.0)};
}

} // namespace

std::optional<Path> recent_file_path(const std::optional<Path>& data_folder) {
    return data_folder ? std::optional(*data_folder / "recent.json") : std::nullopt;
}

std::vector<RecentEntry> parse_recents(std::string_view text) {
    const auto list = parse_with_unique_keys(text);
    if (!list || !list->is_array())
        return {};
    const bool is_bare_paths = std::all_of(list->begin(), list->end(),
                                           [](const InputJson& item) { return item.is_string(); });
    try {
        std::vector<RecentEntry> entries;
        for (const InputJson& item : *list)
            entries.push_back(is_bare_paths ? RecentEntry{item.get<std::string>()}
                                            : read_entry(item));
        return entries;
    } catch (const InputJson::exception&) {
        return {};
    }
}

std::vector<RecentEntry> load_recents(const Path& file) {
    return parse_recents(os::read_utf8_file(file).value_or(""));
}

void save_recents(const Path& file, const std::vector<RecentEntry>& entries) {
    Json list = Json::array();
    for (const RecentEntry& entry : entries)
        list.push_back({{"path", entry.path}, {"scroll", entry.scroll}});
    std::ignore = os::create_private_folders(file.parent_path());
    std::ignore = os::write_file(file, json_text(list), os::Flush::Later);
}

} // namespace ondrel
