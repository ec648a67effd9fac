// The recent list keeps, of the files' entries, only whole ones and in their order, never more
// than the menu shows, and what it keeps is written back to the same entries.

#include <cstdint>

#include "commands/recent/recent_file.h"
#include "os/json.h"
#include "require.h"

namespace ondrel::fuzz {
namespace {

/// The path that an entry of any of its forms names; none when it names no path.
std::optional<std::string> path_of(const InputJson& entry) {
    const InputJson* path = &entry;
    if (entry.is_array() && !entry.empty())
        path = &entry[0];
    else if (entry.is_object() && entry.contains("path"))
        path = &entry["path"];
    return path->is_string() ? std::optional(path->get<std::string>()) : std::nullopt;
}

/// Whether the entries are found in the list's in the same order.
bool is_taken_in_order(const std::vector<RecentEntry>& entries, const InputJson& list) {
    auto place = list.begin();
    for (const RecentEntry& entry : entries) {
        place = std::find_if(place, list.end(),
                             [&](const InputJson& item) { return path_of(item) == entry.path; });
        if (place == list.end())
            return false;
        ++place;
    }
    return true;
}

/// Whether the text begins as a JSON list does.
bool opens_list(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    return first != std::string_view::npos && text[first] == '[';
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel;
    using fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RecentList read = read_recent_list(text);
    require(read.entries.size() <= most_recent_entries, "more entries than the menu shows");

    const auto whole = parse_json(text);
    if (whole && whole->is_array()) {
        require(fuzz::is_taken_in_order(read.entries, *whole), "an entry is not the file's");
        require(read.was_cut || read.entries.size() == whole->size(),
                "entries were dropped without a word");
    } else {
        // Reading stops once the menu is full, so a list that goes wrong later still gives those.
        require(read.entries.empty() || (fuzz::opens_list(text) && read.was_cut &&
                                         read.entries.size() == most_recent_entries),
                "entries were read from text that is not a list");
    }

    const RecentList again = read_recent_list(recent_list_text(read.entries));
    require(again.entries == read.entries && !again.was_cut, "the entries do not read back");
    return 0;
}
