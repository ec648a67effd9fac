#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/document_error.h"
#include "os/folder.h"
#include "shell/desktop.h"

namespace ondrel {

struct DirectoryEntry {
    std::string name;
    std::string path;
    bool is_directory;
    std::optional<std::uint64_t> modified;
};

void to_json(Json& json, const DirectoryEntry& entry);

/// What a workspace shows of a folder: its Markdown files and the folders worth entering. Links
/// are left out, so no walk can loop or leave the workspace.
[[nodiscard]] Result<std::vector<os::FolderEntry>> list_workspace_folder(const Path& folder);

/// One level of the tree, unsorted.
[[nodiscard]] DocumentResult<std::vector<DirectoryEntry>>
list_directory_entries(const std::string& path);

[[nodiscard]] bool path_is_directory(const std::string& path);

/// For each candidate, whether it exists inside `root`.
[[nodiscard]] std::map<std::string, bool> verify_paths(const std::optional<std::string>& root,
                                                       const std::vector<std::string>& candidates);

[[nodiscard]] std::optional<std::string> open_folder_dialog(shell::Desktop& app);

} // namespace ondrel
