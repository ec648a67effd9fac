#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "os/json.h"

// The document model that the page builds for a Word export.

namespace ondrel::docx {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    /// An index into Payload::hyperlinks.
    std::optional<std::size_t> link{};
};

struct ImageRun {
    /// An index into Payload::images.
    std::size_t id;
    std::string alt;
};

struct BreakRun {};

using Run = std::variant<TextRun, ImageRun, BreakRun>;
using Runs = std::vector<Run>;

struct ListItem;

struct List {
    bool ordered = false;
    std::vector<ListItem> items;
};

struct ListItem {
    Runs runs;
    std::optional<List> sublist;
};

struct Heading {
    std::uint32_t level;
    Runs runs;
};

struct Paragraph {
    Runs runs;
};

struct Blockquote {
    Runs runs;
};

struct Code {
    std::string lang;
    std::string text;
};

struct Table {
    using Row = std::vector<Runs>;

    Row headers;
    std::vector<Row> rows;
};

struct Rule {};

using Block = std::variant<Paragraph, Heading, List, Blockquote, Code, Table, Rule>;

struct Image {
    std::string bytes;
    std::string ext;
    std::uint32_t px_width = 0;
    std::uint32_t px_height = 0;
};

struct Payload {
    std::vector<Block> blocks;
    std::vector<std::string> hyperlinks;
    std::vector<Image> images;
    std::string suggested_name;
};

/// Throws for a missing key, a wrong type or an unknown tag, like every JSON conversion.
void from_json(const InputJson& json, Payload& payload);

} // namespace ondrel::docx
