#include "commands/document/document.h"

#include <algorithm>

#include <fmt/core.h>

#include "commands/document/hand_off.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/text.h"
#include "os/uuid.h"

namespace ondrel {
namespace {

const shell::FileFilter markdown_filter{"Markdown", {"md", "markdown"}};

/// An existing file that a link names, and the folder that it was named from, both canonical.
struct LinkedFile {
    Path folder;
    Path path;
};

std::optional<LinkedFile> linked_file(const std::string& rel, const std::string& root) {
    auto folder = os::canonicalize_path(os::text_path(root));
    if (!folder)
        return std::nullopt;
    auto path = os::canonicalize_path(*folder / os::text_path(rel));
    if (!path)
        return std::nullopt;
    return LinkedFile{std::move(*folder), std::move(*path)};
}

constexpr std::uint64_t mebibyte = 1024ULL * 1024;

/// The largest document that the page is given, as large as the launcher's piped text. Receiving
/// 50 MiB already takes the page's process to about 380 MB before it renders a line, 100 MiB to
/// 640 MB and the host to 1 GB; 200 MB crashed the page's process.
constexpr std::uint64_t largest_document = 50 * mebibyte;

struct DocumentFile {
    Path path;
    std::string content;
    std::uint64_t last_modified;
    /// Whether the content stops short of the file's end; none when all of it was asked for.
    std::optional<bool> truncated;
};

/// Cuts the bytes to at most `limit`, at the start of the character that the limit falls in.
bool cut_at_character(std::string& bytes, std::size_t limit) {
    if (bytes.size() <= limit)
        return false;
    constexpr int longest_tail = 3;
    std::size_t kept = limit;
    for (int step = 0; step < longest_tail && kept > 0 && os::is_utf8_continuation(bytes[kept]);
         ++step)
        --kept;
    bytes.resize(kept);
    return true;
}

Result<std::string> read_start(const Path& path, std::uint64_t size, std::uint64_t max_bytes,
                               bool& truncated) {
    // One byte beyond the limit tells whether the limit splits a character.
    auto bytes = os::read_file_start(
        path, static_cast<std::size_t>(max_bytes < size ? max_bytes + 1 : size));
    if (!bytes)
        return bytes;
    truncated = cut_at_character(*bytes, static_cast<std::size_t>(max_bytes));
    if (!os::is_valid_utf8(*bytes))
        return fail("stream did not contain valid UTF-8");
    return bytes;
}

Result<std::string> read_whole(const Path& path, std::uint64_t size) {
    if (size > largest_document)
        return fail(fmt::format("too large to show ({}; the limit is {} MB)", os::size_text(size),
                                largest_document / mebibyte));
    return os::read_utf8_file(path);
}

/// The whole text of a canonical path, unless it is too large to show.
DocumentResult<std::string> read_document_text(const Path& path) {
    const auto metadata = os::metadata(path);
    auto content = metadata ? read_whole(path, metadata->size) : fail(metadata.error());
    if (!content)
        return fail(DocumentError::Read, path, content.error());
    return std::move(*content);
}

/// The whole file, or with `max_bytes` only its start.
DocumentResult<DocumentFile> read_document_file(const std::string& requested,
                                                std::optional<std::uint64_t> max_bytes = {}) {
    const auto path = resolve_path(requested);
    if (!path)
        return fail(path.error());
    const auto metadata = os::metadata(*path);
    if (!metadata)
        return fail(DocumentError::Read, *path, metadata.error());
    bool truncated = false;
    auto content = max_bytes ? read_start(*path, metadata->size, *max_bytes, truncated)
                             : read_whole(*path, metadata->size);
    if (!content)
        return fail(DocumentError::Read, *path, content.error());
    const auto last_modified = os::epoch_milliseconds(metadata->modified);
    if (!last_modified)
        return fail(DocumentError{DocumentError::InvalidModificationTime});
    return DocumentFile{*path, std::move(*content), *last_modified,
                        max_bytes ? std::optional(truncated) : std::nullopt};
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
    if (file.truncated)
        json["truncated"] = *file.truncated;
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

DocumentResult<TextFileContent> read_text_file(const std::string& path,
                                               std::optional<std::uint64_t> max_bytes) {
    auto file = read_document_file(path, max_bytes);
    if (!file)
        return fail(file.error());
    return TextFileContent{os::path_text(file->path), std::move(file->content), file->last_modified,
                           file->truncated};
}

DocumentResult<OpenedDocument> open_stdin_document(const std::string& path) {
    const auto canonical = resolve_path(path);
    if (!canonical)
        return fail(canonical.error());
    if (!accept_stdin_temp_path(*canonical))
        return fail(DocumentError::Read, path, "stdin temp path is outside the expected directory");
    auto content = read_document_text(*canonical);
    if (!content)
        return fail(content.error());
    os::remove_file(*canonical);
    return OpenedDocument{.id = os::new_uuid_string(),
                          .path = "<stdin>",
                          .root = "",
                          .content = std::move(*content),
                          .last_modified = 0,
                          .saved_scroll = std::nullopt};
}

std::optional<std::string> resolve_asset(const std::string& rel, const std::string& root) {
    const auto found = linked_file(rel, root);
    if (!found || !os::is_inside(found->path, found->folder))
        return std::nullopt;
    return os::path_text(found->path);
}

bool lies_outside(const std::string& rel, const std::string& root) {
    const auto found = linked_file(rel, root);
    return found && !os::is_inside(found->path, found->folder);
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
