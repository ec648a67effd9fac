#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/descriptor.h"
#include "os/path.h"
#include "os/result.h"

namespace ondrel::os {

enum class FileKind { Regular, Folder, Link, Other };

using FileTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct Metadata {
    FileKind kind;
    std::uint64_t size;
    FileTime modified;
};

/// Describes what the path names, following links.
[[nodiscard]] Result<Metadata> metadata(const Path& path);

/// Describes the path itself, even when it is a link.
[[nodiscard]] Result<Metadata> link_metadata(const Path& path);

[[nodiscard]] bool has_kind(const Path& path, FileKind kind);

/// Milliseconds since 1970; none for an earlier time.
[[nodiscard]] std::optional<std::uint64_t> epoch_milliseconds(FileTime time);

struct ReadableFile {
    Descriptor descriptor;
    std::uint64_t size;
};

/// Opens a regular file to read, and nothing else: a FIFO or a device could block for ever.
[[nodiscard]] Result<ReadableFile> open_regular_file(const Path& path);

/// The rest of an opened file, however much it has grown or shrunk since it was opened.
[[nodiscard]] Result<std::string> read_all(const ReadableFile& opened);

/// Reads regular files only: a FIFO or a device could block for ever.
[[nodiscard]] Result<std::string> read_file(const Path& path);

/// The first `count` bytes of a regular file, or all of a shorter one.
[[nodiscard]] Result<std::string> read_file_start(const Path& path, std::size_t count);

/// Like read_file, and fails unless the bytes are UTF-8.
[[nodiscard]] Result<std::string> read_utf8_file(const Path& path);

/// The name of a draft begins so, followed by a UUID.
constexpr std::string_view draft_prefix = ".ondrel-";

/// Replaces the file in one step, so a failed write leaves the old content, and waits for the
/// disk. A link is followed: the user chose its name, and writing it changes the file it names.
[[nodiscard]] Result<void> write_file(const Path& path, std::string_view bytes);

/// Like write_file, for a file of the app's own, and without waiting for the disk. A link in its
/// place is replaced, never followed, so that nobody can aim our writes at another file.
[[nodiscard]] Result<void> write_own_file(const Path& path, std::string_view bytes);

/// Creates a file that only its owner can read. Refuses a name that exists, even as a link.
[[nodiscard]] Result<Descriptor> create_private_file(const Path& path);

/// Deletes a file if it can; never a folder.
void remove_file(const Path& path);

} // namespace ondrel::os
