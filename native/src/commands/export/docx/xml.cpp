#include "commands/export/docx/xml.h"

#include "os/text.h"

namespace ondrel::docx {
namespace {

bool is_forbidden_control(char byte) {
    return static_cast<unsigned char>(byte) < 0x20U && byte != '\t' && byte != '\n' && byte != '\r';
}

bool starts_with_noncharacter(std::string_view text) {
    return text.starts_with("\xEF\xBF\xBE") || text.starts_with("\xEF\xBF\xBF");
}

enum class Place { Content, Attribute };

std::string escape(std::string_view text, Place place) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const char byte = text.front();
        const bool is_noncharacter = starts_with_noncharacter(text);
        if (is_noncharacter || is_forbidden_control(byte))
            escaped += os::replacement_character;
        else if (byte == '&')
            escaped += "&amp;";
        else if (byte == '<')
            escaped += "&lt;";
        else if (byte == '>')
            escaped += "&gt;";
        else if (byte == '"')
            escaped += "&quot;";
        else if (byte == '\r')
            escaped += "&#13;";
        else if (place == Place::Attribute && byte == '\t')
            escaped += "&#9;";
        else if (place == Place::Attribute && byte == '\n')
            escaped += "&#10;";
        else
            escaped += byte;
        text.remove_prefix(is_noncharacter ? 3 : 1);
    }
    return escaped;
}

} // namespace

std::string xml_escape(std::string_view text) {
    return escape(text, Place::Content);
}

std::string xml_attribute_escape(std::string_view text) {
    return escape(text, Place::Attribute);
}

} // namespace ondrel::docx
