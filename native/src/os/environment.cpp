#include "os/environment.h"

#include <cstdlib>
#include <sstream>

#include <unistd.h>

#include "os/file.h"

namespace ondrel::os {
namespace {

std::optional<Path> base_folder(const char* variable, const Path& below_home) {
    if (const auto value = environment_variable(variable); value && Path(*value).is_absolute())
        return *value;
    if (const auto home = environment_variable("HOME"))
        return *home / below_home;
    return std::nullopt;
}

} // namespace

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<Path> roaming_data_folder() {
    return base_folder("XDG_CONFIG_HOME", ".config");
}

std::optional<Path> local_data_folder() {
    if (const auto value = environment_variable("LOCALAPPDATA"))
        return *value;
    return base_folder("XDG_DATA_HOME", ".local/share");
}

std::optional<Path> find_program(const std::string& name) {
    std::istringstream folders(environment_variable("PATH").value_or("/usr/bin:/bin"));
    for (std::string folder; std::getline(folders, folder, ':');) {
        // A relative entry would run whatever lies in the folder of the document being read.
        const Path program = Path(folder) / name;
        if (program.is_absolute() && has_kind(program, FileKind::Regular) &&
            ::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return std::nullopt;
}

bool is_superuser() {
    return ::geteuid() == 0;
}

} // namespace ondrel::os
