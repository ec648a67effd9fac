#include "commands/document/document.h"

#include <algorithm>

#include "commands/document/hand_off.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/uuid.h"

namespace ondrel {
namespace {

const shell::FileFilter markdown_filter{"Markdown", {"md", "markdown"}};

struct DocumentFile {
    Path path;
    std::string content;
    std::uint64_t last_modified;
};

DocumentResult<DocumentFile> read_document_file(const std::string& requested) {
    const auto path = resolve_path(requested);
    if (!path)
        return fail(path.error());
    auto content = os::read_utf8_file(*path);
    if (!content)
        return fail(DocumentError::Read, *path, content.error());
    const auto metadata = os::metadata(*path);
    if (!metadata)
        return fail(DocumentError::Read, *path, metadata.error());
    const auto last_modified = os::epoch_milliseconds(metadata->modified);
    if (!last_modified)
        return fail(DocumentError{DocumentError::InvalidModificationTime});
    return DocumentFile{*path, std::move(*content), *last_modified};
}

} // namespace

void to_json(Json& json, const OpenedDocument& document) {
    json = {{"id", document.id},
            {"path", document.path},
            {"root", document.root},
            {"content", document.content},
            {"lastModified", document.last_modified},
            {"savedScroll", document.saved_scroll}};
}

void to_json(Json& json, const TextFileContent& file) {
    json = {{"path", file.path}, {"content", file.content}, {"lastModified", file.last_modified}};
}

bool has_markdown_extension(const Path& path) {
    return std::ranges::count(markdown_filter.extensions, os::lower_extension(path)) > 0;
}

DocumentResult<OpenedDocument> open_document(shell::Desktop& app, DocumentWatchers& watchers,
                                             Recents& recents, const std::string& path) {
    auto file = read_document_file(path);
    if (!file)
        return fail(file.error());
    if (!file->path.has_relative_path())
        return fail(DocumentError{DocumentError::NoParentDirectory});

    // A document that can't be watched is still worth reading.
    std::ignore = watch_document(app, watchers, file->path);
    const std::string text = os::path_text(file->path);
    const auto saved_scroll = recent_scroll_for(recents, text);
    add_recent(recents, text);
    return OpenedDocument{.id = os::new_uuid_string(),
                          .path = text,
                          .root = os::path_text(file->path.parent_path()),
                          .content = std::move(file->content),
                          .last_modified = file->last_modified,
                          .saved_scroll = saved_scroll};
}

DocumentResult<TextFileContent> read_text_file(const std::string& path) {
    auto file = read_document_file(path);
    if (!file)
        return fail(file.error());
    return TextFileContent{os::path_text(file->path), std::move(file->content),
                           file->last_modified};
}

DocumentResult<OpenedDocument> open_stdin_document(const std::string& path) {
    const auto canonical = resolve_path(path);
    if (!canonical)
        return fail(canonical.error());
    if (!accept_stdin_temp_path(*canonical))
        return fail(DocumentError::Read, path, "stdin temp path is outside the expected directory");
    auto content = os::read_utf8_file(*canonical);
    if (!content)
        return fail(DocumentError::Read, *canonical, content.error());
    os::remove_file(*canonical);
    return OpenedDocument{.id = os::new_uuid_string(),
                          .path = "<stdin>",
                          .root = "",
                          .content = std::move(*content),
                          .last_modified = 0,
                          .saved_scroll = std::nullopt};
}

std::optional<std::string> resolve_asset(const std::string& rel, const std::string& root) {
    const auto folder = os::canonicalize_path(root);
    if (!folder)
        return std::nullopt;
    const auto path = os::canonicalize_path(*folder / rel);
    if (!path || !os::is_inside(*path, *folder))
        return std::nullopt;
    return os::path_text(*path);
}

DocumentResult<std::vector<std::string>> list_folder_markdown_files(const std::string& root) {
    const auto folder = resolve_path(root);
    if (!folder)
        return fail(folder.error());
    const auto entries = os::list_folder(*folder);
    if (!entries)
        return fail(DocumentError::Read, *folder, entries.error());

    std::vector<std::string> paths;
    for (const os::FolderEntry& entry : *entries) {
        if (entry.kind == os::FileKind::Regular && has_markdown_extension(entry.name))
            paths.push_back(os::path_text(*folder / entry.name));
    }
    std::ranges::sort(paths);
    return paths;
}

std::optional<std::string> open_dialog(shell::Desktop& app) {
    return os::optional_path_text(app.ask_open_path(markdown_filter));
}

} // namespace ondrel
