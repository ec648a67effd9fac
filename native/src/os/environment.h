#pragma once

#include <optional>
#include <string>

#include "os/path.h"

namespace ondrel::os {

/// None when the variable is unset or empty.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

/// Where applications keep what should follow the user from one machine to the next.
[[nodiscard]] std::optional<Path> roaming_data_folder();

/// Where applications keep what belongs to this machine.
[[nodiscard]] std::optional<Path> local_data_folder();

/// The program of that name on the search path.
[[nodiscard]] std::optional<Path> find_program(const std::string& name);

[[nodiscard]] bool is_superuser();

} // namespace ondrel::os
