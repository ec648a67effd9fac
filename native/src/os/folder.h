#pragma once

#include <string>
#include <vector>

#include "os/file.h"
#include "os/path.h"
#include "os/result.h"

namespace ondrel::os {

struct FolderEntry {
    std::string name;
    /// A link is reported as a link, whatever it points to.
    FileKind kind;
};

/// The folder's entries in the order in which the system lists them.
[[nodiscard]] Result<std::vector<FolderEntry>> list_folder(const Path& folder);

/// Deletes the drafts of writes that a killed process left there, once they are older than `age`,
/// so that a write still under way elsewhere is spared.
void remove_stale_drafts(const Path& folder, std::chrono::seconds age);

/// Creates the folder and its missing parents, each for its owner only.
[[nodiscard]] Result<void> create_private_folders(const Path& folder);

/// A private folder among the temporary files, deleted with all it holds.
class TemporaryFolder {
public:
    [[nodiscard]] static Result<TemporaryFolder> create(const std::string& prefix);

    TemporaryFolder(TemporaryFolder&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] const Path& path() const { return m_path; }

private:
    explicit TemporaryFolder(Path path) : m_path(std::move(path)) {}

    Path m_path;
};

} // namespace ondrel::os
