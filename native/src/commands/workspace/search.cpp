#include "commands/workspace/search.h"

#include <algorithm>

#include "commands/workspace/workspace.h"
#include "os/text.h"

namespace ondrel {
namespace {

constexpr std::size_t default_limit = 200;
constexpr std::uint64_t largest_file = 2'097'152;
constexpr std::size_t longest_whole_preview = 400;
constexpr std::size_t preview_context = 200;

struct Search {
    Path root;
    std::string needle;
    std::size_t limit;
    WorkspaceSearchResult result{};

    [[nodiscard]] bool is_full() const { return result.matches.size() >= limit; }
};

/// Sorting each level by name yields the files sorted component by component.
void collect_markdown_files(const Path& folder, std::vector<Path>& files) {
    auto entries = list_workspace_folder(folder);
    if (!entries)
        return;
    std::ranges::sort(*entries, {}, &os::FolderEntry::name);
    for (const auto& [name, kind] : *entries) {
        if (kind == os::FileKind::Folder)
            collect_markdown_files(folder / name, files);
        else
            files.push_back(folder / name);
    }
}

std::string preview_of(std::string_view line, std::size_t match, std::size_t match_size) {
    if (line.size() <= longest_whole_preview)
        return std::string(line);
    std::size_t start = match - std::min(match, preview_context);
    std::size_t end = std::min(match + match_size + preview_context, line.size());
    while (os::is_continuation_byte(line[start]))
        --start;
    while (end < line.size() && os::is_continuation_byte(line[end]))
        ++end;
    return (start > 0 ? "…" : "") + std::string(line.substr(start, end - start)) +
           (end < line.size() ? "…" : "");
}

// Searching the whole text and finding the line afterwards spares files without a match any
// splitting into lines.
void scan_text(Search& search, const Path& path, std::string_view text) {
    // A match lies within one line, and the trimmed needle can't end in the "\r" of a line ending.
    if (os::contains(search.needle, "\n"))
        return;
    const std::string lower = os::ascii_lower(text);
    std::size_t line_number = 1;
    std::size_t counted = 0;
    std::size_t next_line = 0;
    while (!search.is_full()) {
        const std::size_t match = os::find_bytes(lower, search.needle, next_line);
        if (match == std::string::npos)
            return;
        const std::size_t start = text.rfind('\n', match) + 1;
        const std::size_t end = std::min(text.find('\n', match), text.size());
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        line_number += static_cast<std::size_t>(
            std::ranges::count(text.substr(counted, start - counted), '\n'));
        search.result.matches.push_back(
            {os::path_text(path), os::path_text(path.lexically_relative(search.root)), line_number,
             preview_of(line, match - start, search.needle.size())});
        counted = start;
        next_line = end + 1;
    }
    search.result.truncated = next_line < text.size();
}

void scan_file(Search& search, const Path& path) {
    const auto metadata = os::metadata(path);
    if (!metadata)
        return;
    if (metadata->size > largest_file) {
        ++search.result.files_skipped_too_large;
    } else if (const auto text = os::read_utf8_file(path)) {
        ++search.result.files_scanned;
        scan_text(search, path, *text);
    }
}

} // namespace

void to_json(Json& json, const SearchMatch& match) {
    json = {{"path", match.path},
            {"relative", match.relative},
            {"lineNumber", match.line_number},
            {"preview", match.preview}};
}

void to_json(Json& json, const WorkspaceSearchResult& result) {
    json = {{"matches", result.matches},
            {"filesScanned", result.files_scanned},
            {"filesSkippedTooLarge", result.files_skipped_too_large},
            {"truncated", result.truncated}};
}

DocumentResult<WorkspaceSearchResult>
search_workspace(const std::string& root, const std::string& query, std::size_t limit) {
    const std::string needle = os::ascii_lower(os::trim(query));
    if (needle.empty())
        return WorkspaceSearchResult{};
    const auto folder = resolve_path(root);
    if (!folder)
        return fail(folder.error());
    if (!os::has_kind(*folder, os::FileKind::Folder))
        return fail(DocumentError::Read, *folder, "not a directory");

    std::vector<Path> files;
    collect_markdown_files(*folder, files);
    Search search{*folder, needle, limit == 0 ? default_limit : limit};
    for (const Path& file : files) {
        if (search.is_full()) {
            search.result.truncated = true;
            break;
        }
        scan_file(search, file);
    }
    return std::move(search.result);
}

} // namespace ondrel
