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

/// Makes UTF-8 text safe for content. What XML forbids outright becomes U+FFFD, and a carriage
/// return a reference, since a reader takes a raw one for a line feed.
[[nodiscard]] std::string xml_escape(std::string_view text);

/// Like xml_escape, for an attribute's value, where a reader turns a raw tab or line feed into a
/// space.
[[nodiscard]] std::string xml_attribute_escape(std::string_view text);

} // namespace ondrel::docx
