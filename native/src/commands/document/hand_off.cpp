#include "commands/document/hand_off.h"

#include "os/environment.h"
#include "os/folder.h"
#include "os/uuid.h"

namespace ondrel {

std::optional<Path> stdin_temp_dir() {
    const auto data_folder = os::local_data_folder();
    return data_folder ? std::optional(*data_folder / "Ondrel" / "stdin") : std::nullopt;
}

bool accept_stdin_temp_path(const Path& path) {
    const auto folder = os::canonicalize_path(stdin_temp_dir().value_or(Path()));
    return folder && os::is_inside(path, *folder) && path.extension() == ".md" &&
           os::is_uuid(path.stem().native());
}

void clean_stale_stdin_files(const Path& folder) {
    const auto entries = os::list_folder(folder);
    if (!entries)
        return;
    const auto cutoff = std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now() - std::chrono::hours(24));
    for (const os::FolderEntry& entry : *entries) {
        const auto metadata = os::link_metadata(folder / entry.name);
        if (metadata && metadata->modified < cutoff)
            os::remove_file(folder / entry.name);
    }
}

} // namespace ondrel
