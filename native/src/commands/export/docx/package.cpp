#include "commands/export/docx/package.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/core.h>

#include "commands/export/docx/archive.h"
#include "commands/export/docx/styles.h"
#include "commands/export/docx/wordml.h"
#include "commands/export/docx/xml.h"
#include "os/text.h"

namespace ondrel::docx {
namespace {

/// The extension becomes part of an entry's name, so it must not be able to steer that.
bool has_plain_extension(const Image& image) {
    return !image.ext.empty() && std::ranges::all_of(image.ext, [](unsigned char letter) {
        return letter == '+' || (letter < 0x80U && std::isalnum(letter) != 0);
    });
}

std::string media_name(const Payload& payload, std::size_t index) {
    return fmt::format("media/image{}.{}", index, payload.images[index].ext);
}

std::string image_content_type(const std::string& extension) {
    if (extension == "jpg")
        return "image/jpeg";
    return extension == "svg" ? "image/svg+xml" : "image/" + extension;
}

std::string content_types_xml(const Payload& payload) {
    // Readers match extensions in any letter case, and refuse one that is declared twice.
    std::set<std::string> extensions;
    for (const Image& image : payload.images)
        extensions.insert(os::ascii_lower(image.ext));
    extensions.erase("rels");
    extensions.erase("xml");

    std::string image_types;
    for (const std::string& extension : extensions)
        image_types += fmt::format(R"(<Default Extension="{}" ContentType="{}"/>)", extension,
                                   image_content_type(extension));
    return fmt::format(
        R"({0}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels")"
        R"( ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>{1})"
        R"(<Override PartName="/word/document.xml" ContentType="{2}.document.main+xml"/>)"
        R"(<Override PartName="/word/styles.xml" ContentType="{2}.styles+xml"/></Types>)",
        xml_declaration, image_types,
        "application/vnd.openxmlformats-officedocument.wordprocessingml");
}

std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
    return fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"{}/>)", id,
                       relationships_namespace, type, xml_attribute_escape(target),
                       type == "hyperlink" ? R"( TargetMode="External")" : "");
}

std::string relationships_xml(std::string_view relationships) {
    return fmt::format(
        R"({}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"({}</Relationships>)",
        xml_declaration, relationships);
}

std::string document_relationships_xml(const Payload& payload) {
    std::string all = relationship("rIdStyles", "styles", "styles.xml");
    for (std::size_t index = 0; const std::string& link : payload.hyperlinks)
        all += relationship(fmt::format("rIdHyperlink{}", index++), "hyperlink", link);
    for (std::size_t index = 0; index < payload.images.size(); ++index)
        all += relationship(fmt::format("rIdImage{}", index), "image", media_name(payload, index));
    return relationships_xml(all);
}

} // namespace

Result<std::string> build_docx_package(const Payload& payload) {
    if (!std::ranges::all_of(payload.images, has_plain_extension))
        return fail("an image has an invalid extension");
    const auto document = document_xml(payload);
    if (!document)
        return fail(document.error());
    const std::string content_types = content_types_xml(payload);
    const std::string package_relationships =
        relationships_xml(relationship("rId1", "officeDocument", "word/document.xml"));
    const std::string styles = styles_xml();
    const std::string document_relationships = document_relationships_xml(payload);

    std::vector<ArchiveEntry> entries{
        {"[Content_Types].xml", content_types},
        {"_rels/.rels", package_relationships},
        {"word/document.xml", *document},
        {"word/styles.xml", styles},
        {"word/_rels/document.xml.rels", document_relationships},
    };
    for (std::size_t index = 0; index < payload.images.size(); ++index)
        entries.push_back({"word/" + media_name(payload, index), payload.images[index].bytes});
    return build_archive(entries);
}

} // namespace ondrel::docx
