#include "commands/export/docx/payload.h"

namespace ondrel::docx {
namespace {

template <class Read> auto read_each(const InputJson& array, Read read) {
    const auto& items = array.get_ref<const InputJson::array_t&>();
    std::vector<decltype(read(array))> values;
    values.reserve(items.size());
    for (const InputJson& item : items)
        values.push_back(read(item));
    return values;
}

Run read_run(const InputJson& run) {
    const std::string type = run.at("type");
    if (type == "text")
        return TextRun{run.at("text"), run.value("bold", false), run.value("italic", false),
                       run.value("code", false), read_optional<std::size_t>(run, "link")};
    if (type == "image")
        return ImageRun{read_json<std::size_t>(run.at("id")), run.at("alt")};
    if (type == "break")
        return BreakRun{};
    throw std::invalid_argument("unknown run type " + type);
}

Runs read_runs(const InputJson& runs) {
    return read_each(runs, read_run);
}

List read_list(const InputJson& list) {
    return {list.at("ordered"), read_each(list.at("items"), [](const InputJson& item) {
                const auto sublist = item.find("sublist");
                const bool has_sublist = sublist != item.end() && !sublist->is_null();
                return ListItem{read_runs(item.at("runs")),
                                has_sublist ? std::optional(read_list(*sublist)) : std::nullopt};
            })};
}

Table::Row read_row(const InputJson& cells) {
    return read_each(cells, read_runs);
}

Block read_block(const InputJson& block) {
    const std::string type = block.at("type");
    if (type == "heading")
        return Heading{read_json<std::uint32_t>(block.at("level")), read_runs(block.at("runs"))};
    if (type == "paragraph")
        return Paragraph{read_runs(block.at("runs"))};
    if (type == "list")
        return read_list(block);
    if (type == "blockquote")
        return Blockquote{read_runs(block.at("runs"))};
    if (type == "code")
        return Code{block.at("lang"), block.at("text")};
    if (type == "table")
        return Table{read_row(block.at("headers")), read_each(block.at("rows"), read_row)};
    if (type == "hr")
        return Rule{};
    throw std::invalid_argument("unknown block type " + type);
}

Image read_image(const InputJson& image) {
    const auto bytes = read_each(image.at("bytes"), read_json<std::uint8_t>);
    return {std::string(bytes.begin(), bytes.end()), image.at("ext"),
            read_json<std::uint32_t>(image.at("pxWidth")),
            read_json<std::uint32_t>(image.at("pxHeight"))};
}

} // namespace

void from_json(const InputJson& json, Payload& payload) {
    payload.blocks = read_each(json.at("blocks"), read_block);
    payload.hyperlinks = read_each(json.at("hyperlinks"), read_json<std::string>);
    payload.images = read_each(json.at("images"), read_image);
    payload.suggested_name = json.at("suggestedName");
}

} // namespace ondrel::docx
