#pragma once

#include <string>
#include <string_view>

namespace ondrel::os {

/// A random version-4 UUID as 36 lower-case characters.
[[nodiscard]] std::string new_uuid_string();

/// True for a UUID of any version in its plain, hyphenated, braced or URN form.
[[nodiscard]] bool is_uuid(std::string_view text);

} // namespace ondrel::os
