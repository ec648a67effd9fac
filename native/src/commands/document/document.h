#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/document/watcher.h"
#include "commands/document_error.h"
#include "commands/recent/recent.h"
#include "shell/desktop.h"

namespace ondrel {

struct OpenedDocument {
    /// Fresh for every opening.
    std::string id;
    std::string path;
    /// The folder that links and images are confined to; empty for piped text.
    std::string root;
    std::string content;
    std::uint64_t last_modified;
    std::optional<double> saved_scroll;
};

struct TextFileContent {
    std::string path;
    std::string content;
    std::uint64_t last_modified;
    /// Only for a read of the file's start: whether the content stops short of the file's end.
    std::optional<bool> truncated = std::nullopt;
};

void to_json(Json& json, const OpenedDocument& document);
void to_json(Json& json, const TextFileContent& file);

[[nodiscard]] bool has_markdown_extension(const Path& path);

/// Reads the document, watches it from now on, and makes it the most recent file.
[[nodiscard]] DocumentResult<OpenedDocument> open_document(shell::Desktop& app,
                                                           DocumentWatchers& watchers,
                                                           Recents& recents,
                                                           const std::string& path);

/// Reads a file and leaves no trace of it. With `max_bytes`, reads no more than that, cut where a
/// character begins, and says whether it stopped short; the size limit of documents then doesn't
/// apply.
[[nodiscard]] DocumentResult<TextFileContent>
read_text_file(const std::string& path, std::optional<std::uint64_t> max_bytes);

/// Reads a hand-off file and deletes it.
[[nodiscard]] DocumentResult<OpenedDocument> open_stdin_document(const std::string& path);

/// The canonical path of `rel`, provided that it exists and lies inside `root`.
[[nodiscard]] std::optional<std::string> resolve_asset(const std::string& rel,
                                                       const std::string& root);

/// Whether `rel` names an existing file that lies outside `root`, to tell it from a missing one.
[[nodiscard]] bool lies_outside(const std::string& rel, const std::string& root);

/// The Markdown files directly in the folder, sorted by their bytes.
[[nodiscard]] DocumentResult<std::vector<std::string>>
list_folder_markdown_files(const std::string& root);

[[nodiscard]] std::optional<std::string> open_dialog(shell::Desktop& app);

} // namespace ondrel
