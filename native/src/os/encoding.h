#pragma once

#include <string>
#include <string_view>

#include "os/result.h"

namespace ondrel::os {

[[nodiscard]] std::string base64_encode(std::string_view bytes);

/// Standard alphabet, padding required.
[[nodiscard]] Result<std::string> base64_decode(std::string_view text);

/// Decodes %XX escapes; a percent sign that begins none stands for itself.
[[nodiscard]] std::string percent_decode(std::string_view text);

} // namespace ondrel::os
