#include "commands/workspace/workspace.h"

#include <algorithm>
#include <array>

#include "commands/document/document.h"
#include "os/text.h"

namespace ondrel {
namespace {

constexpr std::array<std::string_view, 6> ignored_folders{"dist",   ".git",   "build",
                                                          "vendor", "target", "node_modules"};

bool belongs_to_workspace(const os::FolderEntry& entry) {
    if (entry.kind == os::FileKind::Folder)
        return std::ranges::count(ignored_folders, os::ascii_lower(entry.name)) == 0;
    return entry.kind == os::FileKind::Regular &&
           (has_markdown_extension(entry.name) || os::lower_extension(entry.name) == "mdx");
}

} // namespace

void to_json(Json& json, const DirectoryEntry& entry) {
    json = {{"name", entry.name},
            {"path", entry.path},
            {"isDirectory", entry.is_directory},
            {"modified", entry.modified}};
}

Result<std::vector<os::FolderEntry>> list_workspace_folder(const Path& folder) {
    auto entries = os::list_folder(folder);
    if (entries)
        std::erase_if(*entries, std::not_fn(belongs_to_workspace));
    return entries;
}

DocumentResult<std::vector<DirectoryEntry>> list_directory_entries(const std::string& path) {
    const auto folder = resolve_path(path);
    if (!folder)
        return fail(folder.error());
    const auto entries = list_workspace_folder(*folder);
    if (!entries)
        return fail(DocumentError::Read, *folder, entries.error());

    std::vector<DirectoryEntry> listed;
    for (const auto& [name, kind] : *entries) {
        const auto metadata = os::link_metadata(*folder / name);
        listed.push_back({os::to_valid_utf8(name), os::path_text(*folder / name),
                          kind == os::FileKind::Folder,
                          metadata ? os::epoch_milliseconds(metadata->modified) : std::nullopt});
    }
    return listed;
}

bool path_is_directory(const std::string& path) {
    return os::has_kind(os::text_path(path), os::FileKind::Folder);
}

std::map<std::string, bool> verify_paths(const std::optional<std::string>& root,
                                         const std::vector<std::string>& candidates) {
    if (!root)
        return {};
    std::map<std::string, bool> exists;
    for (const std::string& candidate : candidates)
        exists[candidate] = resolve_asset(candidate, *root).has_value();
    return exists;
}

std::optional<std::string> open_folder_dialog(shell::Desktop& app) {
    return os::optional_path_text(app.ask_folder_path());
}

} // namespace ondrel
