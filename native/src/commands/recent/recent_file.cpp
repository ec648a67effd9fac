#include "commands/recent/recent_file.h"

#include <set>

#include "os/file.h"
#include "os/folder.h"
#include "os/json.h"

namespace ondrel {
namespace {

using Event = InputJson::parse_event_t;
constexpr int entry_depth = 1;

/// None for an entry that is damaged; the others are kept.
std::optional<RecentEntry> read_entry(const InputJson& entry) {
    try {
        if (entry.is_string())
            return RecentEntry{entry.get<std::string>()};
        if (entry.is_array() && entry.size() <= 2)
            return RecentEntry{entry.at(0).get<std::string>(),
                               entry.size() == 2 ? entry[1].get<double>() : 0};
        if (entry.is_object())
            return RecentEntry{entry.at("path").get<std::string>(), entry.value("scroll", 0.0)};
    } catch (const InputJson::exception&) {
    }
    return std::nullopt;
}

/// Thrown to stop reading once the list is full.
struct Enough {};

/// Keeps the first entries that can be read, as many as are shown, and reads no further, however
/// long the list has grown.
class EntryReader {
public:
    bool operator()(int depth, Event event, const InputJson& value) {
        if (depth == entry_depth - 1 && event == Event::array_start)
            m_is_list = true;
        if (depth == entry_depth + 1 && event == Event::key)
            m_has_key_twice = !m_keys.insert(value.get<std::string>()).second || m_has_key_twice;
        // The members of anything else are no entries, and it is refused once it has been read.
        if (depth != entry_depth || !m_is_list)
            return true;
        if (event == Event::object_start || event == Event::array_start)
            return begin_entry();
        if (event == Event::value)
            begin_entry();
        if (!m_has_key_twice)
            if (const auto entry = read_entry(value))
                entries.push_back(*entry);
        // The entries are taken out as they come, so the list itself stays empty.
        return false;
    }

    [[nodiscard]] std::size_t seen() const { return m_seen; }

    std::vector<RecentEntry> entries;

private:
    bool begin_entry() {
        if (entries.size() == most_recent_entries)
            throw Enough();
        ++m_seen;
        m_keys.clear();
        m_has_key_twice = false;
        return true;
    }

    bool m_is_list = false;
    std::set<std::string> m_keys;
    bool m_has_key_twice = false;
    std::size_t m_seen = 0;
};

} // namespace

std::optional<Path> recent_file_path(const std::optional<Path>& data_folder) {
    return data_folder ? std::optional(*data_folder / "recent.json") : std::nullopt;
}

RecentList read_recent_list(std::string_view text) {
    EntryReader reader;
    try {
        const auto list = parse_json(text, std::ref(reader));
        if (!list || !list->is_array())
            return {};
    } catch (const Enough&) {
        return {std::move(reader.entries), true};
    }
    const bool was_cut = reader.seen() != reader.entries.size();
    return {std::move(reader.entries), was_cut};
}

std::vector<RecentEntry> parse_recents(std::string_view text) {
    return read_recent_list(text).entries;
}

std::vector<RecentEntry> load_recents(const Path& file) {
    RecentList list = read_recent_list(os::read_utf8_file(file).value_or(""));
    if (list.was_cut)
        save_recents(file, list.entries);
    return std::move(list.entries);
}

std::string recent_list_text(const std::vector<RecentEntry>& entries) {
    Json list = Json::array();
    for (const RecentEntry& entry : entries)
        list.push_back({{"path", entry.path}, {"scroll", entry.scroll}});
    return json_text(list);
}

void save_recents(const Path& file, const std::vector<RecentEntry>& entries) {
    std::ignore = os::create_private_folders(file.parent_path());
    std::ignore = os::write_own_file(file, recent_list_text(entries));
}

} // namespace ondrel
