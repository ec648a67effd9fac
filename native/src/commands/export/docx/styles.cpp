#include "commands/export/docx/styles.h"

#include <array>

#include <fmt/core.h>

#include "commands/export/docx/xml.h"

namespace ondrel::docx {
namespace {

struct HeadingStyle {
    int space_before;
    int space_after;
    std::string_view font;
    bool italic;
    int half_points;
    std::string_view colour;
};

constexpr std::array<HeadingStyle, 6> heading_styles{{
    {240, 80, "Calibri Light", false, 36, "2E74B5"},
    {200, 60, "Calibri Light", false, 30, "2E74B5"},
    {160, 40, "", false, 26, "1F4E79"},
    {120, 40, "", true, 24, ""},
    {120, 40, "", false, 22, ""},
    {120, 40, "", true, 22, ""},
}};

constexpr std::string_view leading_styles =
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/>)"
    R"(<w:sz w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>)"
    R"(<w:spacing w:after="160" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
    R"(</w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>)"
    R"(</w:style>)";

constexpr std::string_view trailing_styles =
    R"(<w:style w:type="paragraph" w:styleId="Quote"><w:name w:val="Quote"/>)"
    R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr>)"
    R"(<w:spacing w:before="100" w:after="100"/><w:ind w:left="720" w:right="720"/></w:pPr>)"
    R"(<w:rPr><w:i/><w:color w:val="595959"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="HTMLPreformatted">)"
    R"(<w:name w:val="HTML Preformatted"/><w:basedOn w:val="Normal"/>)"
    R"(<w:pPr><w:spacing w:after="0"/></w:pPr>)"
    R"(<w:rPr><w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/><w:sz w:val="20"/></w:rPr>)"
    R"(</w:style>)"
    R"(<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/>)"
    R"(<w:rPr><w:color w:val="0563C1"/><w:u w:val="single"/></w:rPr></w:style>)";

std::string heading_style_xml(int level, const HeadingStyle& style) {
    std::string xml = fmt::format(
        R"(<w:style w:type="paragraph" w:styleId="Heading{0}"><w:name w:val="heading {0}"/>)"
        R"(<w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:keepNext/>)"
        R"(<w:spacing w:before="{1}" w:after="{2}"/><w:outlineLvl w:val="{3}"/></w:pPr><w:rPr>)",
        level, style.space_before, style.space_after, level - 1);
    if (!style.font.empty())
        xml += fmt::format(R"(<w:rFonts w:ascii="{0}" w:hAnsi="{0}"/>)", style.font);
    xml += fmt::format(R"(<w:b/>{}<w:sz w:val="{}"/>)", style.italic ? "<w:i/>" : "",
                       style.half_points);
    if (!style.colour.empty())
        xml += fmt::format(R"(<w:color w:val="{}"/>)", style.colour);
    return xml + "</w:rPr></w:style>";
}

} // namespace

std::string styles_xml() {
    std::string headings;
    for (int level = 1; const HeadingStyle& style : heading_styles)
        headings += heading_style_xml(level++, style);
    return fmt::format(R"({}<w:styles xmlns:w="{}">{}{}{}</w:styles>)", xml_declaration,
                       wordml_namespace, leading_styles, headings, trailing_styles);
}

} // namespace ondrel::docx
