#pragma once

#include <string>

namespace ondrel::os {

/// The system's description of an errno value, followed by " (os error N)".
[[nodiscard]] std::string system_error_text(int error_number);

/// The same for the calling thread's current errno.
[[nodiscard]] std::string last_error_text();

} // namespace ondrel::os
