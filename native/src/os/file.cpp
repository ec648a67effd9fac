#include "os/file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/system_error.h"
#include "os/text.h"
#include "os/uuid.h"

namespace ondrel::os {
namespace {

using Status = struct stat;

constexpr mode_t permission_bits = 0777;
constexpr mode_t write_bits = 0222;

/// Whether a write waits for the disk. Worth it for the user's files, too slow for our own state.
enum class Flush { Later, Now };

FileKind kind_of(const Status& status) {
    if (S_ISREG(status.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(status.st_mode))
        return FileKind::Folder;
    return S_ISLNK(status.st_mode) ? FileKind::Link : FileKind::Other;
}

Result<Metadata> describe(const Path& path, int flags) {
    if (auto checked = check_path(path); !checked)
        return fail(checked.error());
    Status status{};
    if (::fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0)
        return fail(last_error_text());
    const FileTime modified(std::chrono::seconds(status.st_mtim.tv_sec) +
                            std::chrono::milliseconds(status.st_mtim.tv_nsec / 1'000'000));
    return Metadata{kind_of(status), static_cast<std::uint64_t>(status.st_size), modified};
}

Result<void> require_regular(const Status& status) {
    if (S_ISDIR(status.st_mode))
        return fail(system_error_text(EISDIR));
    if (!S_ISREG(status.st_mode))
        return fail("not a regular file");
    return {};
}

Result<Descriptor> open_file(const Path& path, int flags, mode_t mode = 0) {
    if (auto checked = check_path(path); !checked)
        return fail(checked.error());
    Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode));
    if (!file)
        return fail(last_error_text());
    return file;
}

/// The permissions of the file that a write will replace; none when it doesn't exist yet, or
/// is a link that `flags` says not to follow.
Result<std::optional<mode_t>> permissions_to_keep(const Path& path, int flags) {
    Status status{};
    if (::fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0 || S_ISLNK(status.st_mode))
        return std::nullopt;
    if (auto regular = require_regular(status); !regular)
        return fail(regular.error());
    // A rename needs no right to the file it replaces, so read-only is honoured here.
    if ((status.st_mode & write_bits) == 0)
        return fail(system_error_text(EACCES));
    if (::access(path.c_str(), W_OK) != 0)
        return fail(last_error_text());
    return status.st_mode & permission_bits;
}

Result<void> write_new_file(const Path& path, std::string_view bytes,
                            std::optional<mode_t> permissions, Flush flush) {
    const auto file = open_file(path, O_WRONLY | O_CREAT | O_EXCL, permissions.value_or(0666));
    if (!file)
        return fail(file.error());
    // The umask has had its say; file systems without permissions refuse, which is harmless.
    if (permissions)
        ::fchmod(file->number(), *permissions);
    if (auto written = file->write(bytes); !written)
        return written;
    if (flush == Flush::Now && ::fsync(file->number()) != 0)
        return fail(last_error_text());
    return {};
}

/// Writes a draft beside the destination and renames it over, which replaces a link itself.
Result<void> replace_file(const Path& destination, std::string_view bytes, int flags, Flush flush) {
    const auto permissions = permissions_to_keep(destination, flags);
    if (!permissions)
        return fail(permissions.error());

    const Path draft = destination.parent_path() / (std::string(draft_prefix) + new_uuid_string());
    auto written = write_new_file(draft, bytes, *permissions, flush);
    if (written && std::rename(draft.c_str(), destination.c_str()) != 0)
        written = fail(last_error_text());
    if (!written)
        remove_file(draft);
    return written;
}

} // namespace

Result<Metadata> metadata(const Path& path) {
    return describe(path, 0);
}

Result<Metadata> link_metadata(const Path& path) {
    return describe(path, AT_SYMLINK_NOFOLLOW);
}

bool has_kind(const Path& path, FileKind kind) {
    const auto found = metadata(path);
    return found && found->kind == kind;
}

std::optional<std::uint64_t> epoch_milliseconds(FileTime time) {
    const auto count = time.time_since_epoch().count();
    return count < 0 ? std::nullopt : std::optional(static_cast<std::uint64_t>(count));
}

Result<ReadableFile> open_regular_file(const Path& path) {
    auto file = open_file(path, O_RDONLY | O_NONBLOCK);
    if (!file)
        return fail(file.error());
    Status status{};
    if (::fstat(file->number(), &status) != 0)
        return fail(last_error_text());
    if (auto regular = require_regular(status); !regular)
        return fail(regular.error());
    return ReadableFile{std::move(*file), static_cast<std::uint64_t>(status.st_size)};
}

Result<std::string> read_all(const ReadableFile& opened) {
    std::string bytes;
    try {
        // One spare byte lets the read that finds the end happen without growing the buffer.
        bytes.resize(static_cast<std::size_t>(opened.size) + 1);
        for (std::size_t size = 0;;) {
            const auto count = opened.descriptor.read(std::span(bytes).subspan(size));
            if (!count)
                return fail(count.error());
            if (*count == 0) {
                bytes.resize(size);
                return bytes;
            }
            size += *count;
            if (size == bytes.size())
                bytes.resize(size * 2);
        }
    } catch (const std::bad_alloc&) {
        return fail(system_error_text(ENOMEM));
    }
}

Result<std::string> read_file(const Path& path) {
    const auto opened = open_regular_file(path);
    if (!opened)
        return fail(opened.error());
    return read_all(*opened);
}

Result<std::string> read_file_start(const Path& path, std::size_t count) {
    const auto opened = open_regular_file(path);
    if (!opened)
        return fail(opened.error());
    const Descriptor& file = opened->descriptor;

    std::string bytes(count, '\0');
    std::size_t size = 0;
    while (size < count) {
        const auto read = file.read(std::span(bytes).subspan(size));
        if (!read)
            return fail(read.error());
        if (*read == 0)
            break;
        size += *read;
    }
    bytes.resize(size);
    return bytes;
}

Result<std::string> read_utf8_file(const Path& path) {
    auto bytes = read_file(path);
    if (bytes && !is_valid_utf8(*bytes))
        return fail("stream did not contain valid UTF-8");
    return bytes;
}

Result<void> write_file(const Path& path, std::string_view bytes) {
    if (auto checked = check_path(path); !checked)
        return checked;
    // Renaming over a link would replace the link, so its target is written instead.
    return replace_file(canonicalize_path(path).value_or(path), bytes, 0, Flush::Now);
}

Result<void> write_own_file(const Path& path, std::string_view bytes) {
    if (auto checked = check_path(path); !checked)
        return checked;
    // A cache or a setting may lose its last write to a crash; the reader checks it anyway.
    return replace_file(path, bytes, AT_SYMLINK_NOFOLLOW, Flush::Later);
}

Result<Descriptor> create_private_file(const Path& path) {
    // The name is new each time, so one that exists was put there by someone else.
    return open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
}

void remove_file(const Path& path) {
    ::unlink(path.c_str());
}

} // namespace ondrel::os
