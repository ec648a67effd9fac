// The Word writer, given any payload that a reader could have read, refuses just those that point
// at images or links they lack or name an image type that could steer an entry's name. Otherwise
// it writes the same bytes each time: an archive of exactly the parts it declares, each of them
// well-formed XML that reads back as the payload's text, links and images.

#include <cstdint>
#include <memory>
#include <set>

#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <utf8.h>
#include <zip.h>

#include "commands/export/docx/package.h"
#include "commands/export/docx/xml.h"
#include "os/text.h"
#include "require.h"

namespace ondrel::fuzz {
namespace {

using namespace docx;

/// A payload made from the fuzzer's bytes, with what the writer should make of it.
struct Sample {
    Payload payload;
    /// Every text of the runs and code blocks, in the order of the document.
    std::vector<std::string> texts;
    std::size_t linked_runs = 0;
    std::size_t image_runs = 0;
    bool is_refused = false;
};

class SampleMaker {
public:
    explicit SampleMaker(FuzzedDataProvider& data) : m_data(data) {}

    Sample make() && {
        for (std::size_t count = up_to(3); count > 0; --count)
            m_sample.payload.hyperlinks.push_back(text());
        for (std::size_t count = up_to(3); count > 0; --count)
            m_sample.payload.images.push_back(image());
        m_sample.payload.suggested_name = text();
        while (m_data.remaining_bytes() > 0 && m_sample.payload.blocks.size() < 24)
            m_sample.payload.blocks.push_back(block(0));
        return std::move(m_sample);
    }

private:
    std::size_t up_to(std::size_t most) {
        return m_data.ConsumeIntegralInRange<std::size_t>(0, most);
    }

    std::string text() { return os::to_valid_utf8(m_data.ConsumeRandomLengthString(24)); }

    Image image() {
        static const std::array<std::string, 9> extensions{"png", "PNG", "jpg", "svg", "svg+xml",
                                                           "xml", "",    "a/b", "é"};
        Image image{.bytes = m_data.ConsumeRandomLengthString(64),
                    .ext = m_data.PickValueInArray(extensions),
                    .px_width = m_data.ConsumeIntegral<std::uint32_t>(),
                    .px_height = m_data.ConsumeIntegral<std::uint32_t>()};
        const bool is_plain =
            !image.ext.empty() &&
            image.ext.find_first_not_of("+0123456789"
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        m_sample.is_refused |= !is_plain;
        return image;
    }

    /// An index that may be one past the end.
    std::size_t index(std::size_t size) {
        const std::size_t chosen = up_to(size);
        m_sample.is_refused |= chosen == size;
        return chosen;
    }

    Run run() {
        switch (up_to(3)) {
        case 0: {
            TextRun run{.text = text(),
                        .bold = m_data.ConsumeBool(),
                        .italic = m_data.ConsumeBool(),
                        .code = m_data.ConsumeBool()};
            m_sample.texts.push_back(run.text);
            if (m_data.ConsumeBool()) {
                run.link = index(m_sample.payload.hyperlinks.size());
                ++m_sample.linked_runs;
            }
            return run;
        }
        case 1:
            ++m_sample.image_runs;
            return ImageRun{.id = index(m_sample.payload.images.size()), .alt = text()};
        default:
            return BreakRun{};
        }
    }

    Runs runs() {
        Runs runs;
        for (std::size_t count = up_to(4); count > 0; --count)
            runs.push_back(run());
        return runs;
    }

    List list(int depth) {
        List made{.ordered = m_data.ConsumeBool(), .items = {}};
        for (std::size_t count = up_to(3); count > 0; --count) {
            ListItem item{.runs = runs(), .sublist = std::nullopt};
            if (depth < 3 && m_data.ConsumeBool())
                item.sublist = list(depth + 1);
            made.items.push_back(std::move(item));
        }
        return made;
    }

    Table::Row row(std::size_t cells) {
        Table::Row row;
        for (; cells > 0; --cells)
            row.push_back(runs());
        return row;
    }

    Block block(int depth) {
        switch (up_to(6)) {
        case 0:
            return Paragraph{runs()};
        case 1:
            return Heading{.level = m_data.ConsumeIntegral<std::uint32_t>(), .runs = runs()};
        case 2:
            return list(depth);
        case 3:
            return Blockquote{runs()};
        case 4: {
            Code code{.lang = text(), .text = text()};
            std::string joined = code.text;
            std::erase(joined, '\n');
            m_sample.texts.push_back(joined);
            return code;
        }
        case 5: {
            const auto columns = m_data.ConsumeIntegralInRange<std::size_t>(1, 4);
            Table table{.headers = row(columns), .rows = {}};
            for (std::size_t count = up_to(3); count > 0; --count)
                table.rows.push_back(row(columns));
            return table;
        }
        default:
            return Rule{};
        }
    }

    FuzzedDataProvider& m_data;
    Sample m_sample;
};

bool is_xml_character(char32_t character) {
    return character == 0x9 || character == 0xA || character == 0xD ||
           (character >= 0x20 && character <= 0xD7FF) ||
           (character >= 0xE000 && character <= 0xFFFD) ||
           (character >= 0x10000 && character <= 0x10FFFF);
}

/// What a reader of the XML gets back for the text: the very text, with U+FFFD for what XML
/// cannot hold.
std::string as_read(const std::string& text) {
    std::string read;
    for (auto place = text.begin(); place != text.end();) {
        const char32_t character = utf8::next(place, text.end());
        utf8::append(is_xml_character(character) ? character : U'\uFFFD', read);
    }
    return read;
}

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

Document parsed(const std::string& xml) {
    return {xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            xmlFreeDoc};
}

std::string_view name_of(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

std::string attribute(const xmlNode* node, const char* name) {
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

/// Calls `visit` for each element below `node`, in document order.
template <class Visit> void each_element(const xmlNode* node, const Visit& visit) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        visit(child);
        each_element(child, visit);
    }
}

/// The archive's entries by name, in their order.
std::vector<std::pair<std::string, std::string>> unpacked(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    require(source != nullptr, "the archive cannot be opened");
    const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error), zip_discard);
    if (!archive)
        zip_source_free(source);
    require(archive != nullptr, "the archive is damaged");

    std::vector<std::pair<std::string, std::string>> entries;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index) {
        const auto at = static_cast<zip_uint64_t>(index);
        zip_stat_t status;
        require(zip_stat_index(archive.get(), at, 0, &status) == 0, "an entry has no size");
        std::string content(status.size, '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), at, 0);
        require(file != nullptr, "an entry cannot be opened");
        const zip_int64_t count = zip_fread(file, content.data(), content.size());
        zip_fclose(file);
        require(count == static_cast<zip_int64_t>(content.size()), "an entry is cut short");
        entries.emplace_back(status.name, std::move(content));
    }
    return entries;
}

void check_document(const Sample& sample, const xmlDoc* document) {
    std::string text;
    std::size_t hyperlinks = 0;
    std::size_t drawings = 0;
    each_element(xmlDocGetRootElement(document), [&](const xmlNode* element) {
        const std::string_view name = name_of(element);
        if (name == "t") {
            const std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(element),
                                                                      xmlFree);
            text += reinterpret_cast<const char*>(content.get());
        }
        hyperlinks += name == "hyperlink" ? 1 : 0;
        drawings += name == "drawing" ? 1 : 0;
    });
    require(hyperlinks == sample.linked_runs, "a link was lost");
    require(drawings == sample.image_runs, "an image was lost");
    std::size_t from = 0;
    for (const std::string& expected : sample.texts) {
        from = text.find(as_read(expected), from);
        require(from != std::string::npos, "a text does not read back");
    }
}

void check_relationships(const Payload& payload, const xmlDoc* relationships) {
    std::vector<std::string> links;
    each_element(xmlDocGetRootElement(relationships), [&](const xmlNode* element) {
        if (attribute(element, "TargetMode") == "External")
            links.push_back(attribute(element, "Target"));
    });
    require(links.size() == payload.hyperlinks.size(), "the links are not the payload's");
    for (std::size_t index = 0; index < links.size(); ++index)
        require(links[index] == as_read(payload.hyperlinks[index]), "a link does not read back");
}

void check_content_types(const Payload& payload, const xmlDoc* types) {
    std::multiset<std::string> declared;
    each_element(xmlDocGetRootElement(types), [&](const xmlNode* element) {
        if (name_of(element) == "Default")
            declared.insert(os::ascii_lower(attribute(element, "Extension")));
    });
    for (const std::string& extension : declared)
        require(declared.count(extension) == 1, "an extension is declared twice");
    for (const Image& image : payload.images)
        require(declared.contains(os::ascii_lower(image.ext)), "an image has no content type");
}

void check_package(const Sample& sample, const std::string& bytes) {
    const Payload& payload = sample.payload;
    std::vector<std::string> names{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                                   "word/styles.xml", "word/_rels/document.xml.rels"};
    for (std::size_t index = 0; index < payload.images.size(); ++index)
        names.push_back("word/media/image" + std::to_string(index) + "." +
                        payload.images[index].ext);

    const auto entries = unpacked(bytes);
    require(entries.size() == names.size(), "the archive does not have the declared parts");
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& [name, content] = entries[index];
        require(name == names[index], "a part has another name");
        if (index >= 5) {
            require(content == payload.images[index - 5].bytes, "an image's bytes were changed");
            continue;
        }
        const Document document = parsed(content);
        require(document != nullptr, "a part is not well-formed XML");
        if (name == "word/document.xml")
            check_document(sample, document.get());
        else if (name == "word/_rels/document.xml.rels")
            check_relationships(payload, document.get());
        else if (name == "[Content_Types].xml")
            check_content_types(payload, document.get());
    }
}

} // namespace
} // namespace ondrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel::fuzz;
    FuzzedDataProvider provider(data, size);
    const Sample sample = SampleMaker(provider).make();
    const auto package = ondrel::docx::build_docx_package(sample.payload);
    require(package.has_value() != sample.is_refused, "a payload was refused or taken wrongly");
    if (!package)
        return 0;
    require(ondrel::docx::build_docx_package(sample.payload) == package,
            "the same payload gave other bytes");
    check_package(sample, *package);
    return 0;
}
