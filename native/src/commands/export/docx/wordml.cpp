#include "commands/export/docx/wordml.h"

#include <fmt/format.h>

#include "commands/export/docx/xml.h"

namespace ondrel::docx {
namespace {

constexpr std::string_view drawing_namespace =
    "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view picture_namespace =
    "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view wordml_drawing_namespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

constexpr std::string_view code_font = R"(<w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/>)";

constexpr std::uint64_t widest_image = 624;
constexpr std::uint64_t emu_per_pixel = 9525;
constexpr std::size_t table_width = 9000;
constexpr std::size_t list_indent = 360;

/// Appends the markup of blocks and runs to one growing text.
class BodyWriter {
public:
    explicit BodyWriter(const Payload& payload) : m_payload(payload) {}

    Result<std::string> write() && {
        bool follows_table = false;
        for (const Block& block : m_payload.blocks) {
            // Word joins two tables that touch.
            const bool is_table = std::holds_alternative<Table>(block);
            if (std::exchange(follows_table, is_table) && is_table)
                m_xml += "<w:p/>";
            std::visit([this](const auto& held) { block_to_wordml(held); }, block);
        }
        if (m_failure)
            return fail(*m_failure);
        return std::move(m_xml);
    }

private:
    template <class... Values>
    void append(fmt::format_string<Values...> format, Values&&... values) {
        fmt::format_to(std::back_inserter(m_xml), format, std::forward<Values>(values)...);
    }

    void block_to_wordml(const Paragraph& block) { paragraph("", block.runs); }

    void block_to_wordml(const Heading& block) {
        paragraph(fmt::format(R"(<w:pPr><w:pStyle w:val="Heading{}"/></w:pPr>)", block.level),
                  block.runs);
    }

    void block_to_wordml(const Blockquote& block) {
        paragraph(R"(<w:pPr><w:pStyle w:val="Quote"/></w:pPr>)", block.runs);
    }

    void block_to_wordml(const Rule& /*block*/) {
        paragraph(
            R"(<w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:color="auto"/></w:pBdr></w:pPr>)",
            {});
    }

    void block_to_wordml(const List& block) { list_to_wordml(block, 0); }

    void block_to_wordml(const Code& block) {
        m_xml += R"(<w:p><w:pPr><w:pStyle w:val="HTMLPreformatted"/></w:pPr>)";
        std::string_view rest = block.text;
        for (auto end = rest.find('\n'); end != std::string::npos; end = rest.find('\n')) {
            text_run(code_font, rest.substr(0, end));
            run_to_wordml(BreakRun{});
            rest.remove_prefix(end + 1);
        }
        text_run(code_font, rest);
        m_xml += "</w:p>";
    }

    void block_to_wordml(const Table& block) {
        m_xml += "<w:tbl><w:tblPr><w:tblBorders>";
        for (const char* edge : {"top", "left", "bottom", "right", "insideH", "insideV"})
            append(R"(<w:{} w:val="single" w:sz="4" w:color="auto"/>)", edge);
        m_xml += "</w:tblBorders></w:tblPr><w:tblGrid>";
        for (std::size_t column = 0; column < block.headers.size(); ++column)
            append(R"(<w:gridCol w:w="{}"/>)", table_width / block.headers.size());
        m_xml += "</w:tblGrid>";
        table_row(R"(<w:tcPr><w:shd w:val="clear" w:fill="F0F0F0"/></w:tcPr>)", block.headers);
        for (const Table::Row& row : block.rows)
            table_row("", row);
        m_xml += "</w:tbl>";
    }

    void table_row(std::string_view cell_properties, const Table::Row& cells) {
        m_xml += "<w:tr>";
        for (const Runs& cell : cells) {
            append("<w:tc>{}", cell_properties);
            paragraph("", cell);
            m_xml += "</w:tc>";
        }
        m_xml += "</w:tr>";
    }

    void list_to_wordml(const List& list, std::size_t level) {
        for (std::size_t number = 1; const ListItem& item : list.items) {
            append(R"(<w:p><w:pPr><w:ind w:left="{}"/></w:pPr>)", level * list_indent);
            text_run("", list.ordered ? fmt::format("{}. ", number++) : "• ");
            runs_to_wordml(item.runs);
            m_xml += "</w:p>";
            if (item.sublist)
                list_to_wordml(*item.sublist, level + 1);
        }
    }

    void paragraph(std::string_view properties, const Runs& runs) {
        append("<w:p>{}", properties);
        runs_to_wordml(runs);
        m_xml += "</w:p>";
    }

    void runs_to_wordml(const Runs& runs) {
        for (const Run& run : runs)
            std::visit([this](const auto& held) { run_to_wordml(held); }, run);
    }

    void run_to_wordml(const BreakRun& /*run*/) { m_xml += "<w:r><w:br/></w:r>"; }

    void run_to_wordml(const TextRun& run) {
        std::string properties = run.link ? R"(<w:rStyle w:val="Hyperlink"/>)" : "";
        if (run.bold)
            properties += "<w:b/>";
        if (run.italic)
            properties += "<w:i/>";
        if (run.code)
            properties.append(code_font).append(R"(<w:shd w:val="clear" w:fill="F4F4F4"/>)");
        if (!run.link)
            return text_run(properties, run.text);

        if (*run.link >= m_payload.hyperlinks.size())
            m_failure = fmt::format("link {} is out of range", *run.link);
        append(R"(<w:hyperlink r:id="rIdHyperlink{}" w:history="1">)", *run.link);
        text_run(properties, run.text);
        m_xml += "</w:hyperlink>";
    }

    void run_to_wordml(const ImageRun& run) {
        if (run.id >= m_payload.images.size()) {
            m_failure = fmt::format("image {} is out of range", run.id);
            return;
        }
        std::uint64_t width = m_payload.images[run.id].px_width;
        std::uint64_t height = m_payload.images[run.id].px_height;
        if (width > widest_image) {
            height = height * widest_image / width;
            width = widest_image;
        }
        append(R"(<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">)"
               R"(<wp:extent cx="{1}" cy="{2}"/><wp:docPr id="{0}" name="Image{0}" descr="{3}"/>)"
               R"(<a:graphic xmlns:a="{4}"><a:graphicData uri="{5}"><pic:pic xmlns:pic="{5}">)"
               R"(<pic:nvPicPr><pic:cNvPr id="{0}" name="Image{0}"/><pic:cNvPicPr/></pic:nvPicPr>)"
               R"(<pic:blipFill><a:blip r:embed="rIdImage{0}"/>)"
               R"(<a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
               R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{1}" cy="{2}"/></a:xfrm>)"
               R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>)"
               R"(</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>)",
               run.id, width * emu_per_pixel, height * emu_per_pixel, xml_attribute_escape(run.alt),
               drawing_namespace, picture_namespace);
    }

    void text_run(std::string_view properties, std::string_view text) {
        m_xml += "<w:r>";
        if (!properties.empty())
            append("<w:rPr>{}</w:rPr>", properties);
        append(R"(<w:t xml:space="preserve">{}</w:t></w:r>)", xml_escape(text));
    }

    const Payload& m_payload;
    std::string m_xml;
    std::optional<std::string> m_failure;
};

} // namespace

Result<std::string> document_xml(const Payload& payload) {
    auto body = BodyWriter(payload).write();
    if (!body)
        return body;
    return fmt::format(
        R"({}<w:document xmlns:w="{}" xmlns:r="{}" xmlns:wp="{}" xmlns:a="{}" xmlns:pic="{}">)"
        R"(<w:body>{}<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>)"
        R"(<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720")"
        R"( w:footer="720" w:gutter="0"/></w:sectPr></w:body></w:document>)",
        xml_declaration, wordml_namespace, relationships_namespace, wordml_drawing_namespace,
        drawing_namespace, picture_namespace, *body);
}

} // namespace ondrel::docx
