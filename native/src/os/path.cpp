#include "os/path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "os/system_error.h"
#include "os/text.h"

namespace ondrel::os {

std::string path_text(const Path& path) {
    return to_valid_utf8(path.native());
}

std::optional<std::string> optional_path_text(const std::optional<Path>& path) {
    return path ? std::optional(path_text(*path)) : std::nullopt;
}

Result<void> check_path(const Path& path) {
    if (path.native().find('\0') != std::string::npos)
        return fail(system_error_text(EINVAL));
    return {};
}

Result<Path> canonicalize_path(const Path& path) {
    if (auto checked = check_path(path); !checked)
        return fail(checked.error());
    std::array<char, PATH_MAX> resolved{};
    if (!::realpath(path.c_str(), resolved.data()))
        return fail(last_error_text());
    return Path(resolved.data());
}

bool is_inside(const Path& path, const Path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

std::string lower_extension(const Path& path) {
    const std::string extension = path.extension().native();
    return extension.empty() ? "" : ascii_lower(extension.substr(1));
}

Result<Path> current_folder() {
    std::error_code error;
    Path folder = std::filesystem::current_path(error);
    if (error)
        return fail(system_error_text(error.value()));
    return folder;
}

Result<Path> current_executable() {
    return canonicalize_path("/proc/self/exe");
}

} // namespace ondrel::os
