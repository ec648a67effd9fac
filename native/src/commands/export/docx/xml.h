#pragma once

#include <string>
#include <string_view>

namespace ondrel::docx {

inline constexpr std::string_view xml_declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

inline constexpr std::string_view wordml_namespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// Also the stem of every relationship type.
inline constexpr std::string_view relationships_namespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

/// Makes UTF-8 text safe for content and attributes. What XML forbids outright becomes U+FFFD.
[[nodiscard]] std::string xml_escape(std::string_view text);

} // namespace ondrel::docx
