#pragma once

#include <string>

namespace ondrel::docx {

/// The style sheet, the same for every export.
[[nodiscard]] std::string styles_xml();

} // namespace ondrel::docx
