#include "os/folder.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

#include "os/system_error.h"
#include "os/uuid.h"

namespace ondrel::os {
namespace {

FileKind kind_of(const dirent& entry, const Path& folder) {
    switch (entry.d_type) {
    case DT_REG:
        return FileKind::Regular;
    case DT_DIR:
        return FileKind::Folder;
    case DT_LNK:
        return FileKind::Link;
    case DT_UNKNOWN: {
        // Some file systems leave the kind out of their listings.
        const auto found = link_metadata(folder / entry.d_name);
        return found ? found->kind : FileKind::Other;
    }
    default:
        return FileKind::Other;
    }
}

} // namespace

Result<std::vector<FolderEntry>> list_folder(const Path& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return fail(last_error_text());
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({std::string(name), kind_of(*entry, folder)});
    }
    return entries;
}

void remove_stale_drafts(const Path& folder, std::chrono::seconds age) {
    const auto cutoff = std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now() - age);
    for (const FolderEntry& entry : list_folder(folder).value_or(std::vector<FolderEntry>())) {
        const std::string_view name = entry.name;
        if (entry.kind != FileKind::Regular || !name.starts_with(draft_prefix) ||
            !is_uuid(name.substr(draft_prefix.size())))
            continue;
        const auto found = link_metadata(folder / entry.name);
        if (found && found->modified < cutoff)
            remove_file(folder / entry.name);
    }
}

Result<void> create_private_folders(const Path& folder) {
    Path partial;
    for (const Path& component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), 0700) == 0)
            continue;
        const int error_number = errno;
        if (!has_kind(partial, FileKind::Folder))
            return fail(system_error_text(error_number));
    }
    return {};
}

Result<TemporaryFolder> TemporaryFolder::create(const std::string& prefix) {
    std::error_code error;
    std::string name = std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX");
    if (error)
        return fail(system_error_text(error.value()));
    if (!::mkdtemp(name.data()))
        return fail(last_error_text());
    return TemporaryFolder(name);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

} // namespace ondrel::os
