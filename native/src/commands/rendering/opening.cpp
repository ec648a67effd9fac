#include "commands/rendering/opening.h"

#include <algorithm>

#include <fmt/core.h>

#include "os/file.h"
#include "os/json.h"

namespace ondrel {
namespace {

constexpr std::string_view pane_marker = R"(<div id="content" data-pane="primary" tabindex="-1">)";

/// JSON inside a script element must not close it.
std::string script_json(const Json& value) {
    std::string text;
    for (const char character : json_text(value)) {
        if (character == '<')
            text += "\\u003c";
        else
            text += character;
    }
    return text;
}

std::optional<std::string> initial_file(const std::optional<OpenRequest>& request,
                                        const std::vector<RecentEntry>& recents) {
    if (request)
        return request->kind == OpenRequestKind::File ? std::optional(request->path) : std::nullopt;
    if (recents.empty() || !os::metadata(os::text_path(recents.front().path)))
        return std::nullopt;
    return recents.front().path;
}

struct Box {
    double top;
    double bottom;
    double margin_top;
    double margin_bottom;
};

struct Layout {
    double offset;
    double end;
    double height;
    std::vector<Box> boxes;
};

std::optional<Layout> parse_layout(std::string_view text) {
    const auto json = parse_json(text);
    if (!json || !json->is_object())
        return std::nullopt;
    try {
        Layout layout{json->at("offset").get<double>(),
                      json->at("end").get<double>(),
                      json->at("height").get<double>(),
                      {}};
        for (const auto& box : json->at("boxes"))
            layout.boxes.push_back({box.at(0).get<double>(), box.at(1).get<double>(),
                                    box.at(2).get<double>(), box.at(3).get<double>()});
        return layout;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> parse_blocks(std::string_view text) {
    const auto json = parse_json(text);
    if (!json || !json->is_array())
        return std::nullopt;
    std::vector<std::string> blocks;
    for (const auto& block : *json) {
        if (!block.is_string())
            return std::nullopt;
        blocks.push_back(block.get<std::string>());
    }
    return blocks;
}

std::string spacer(double height, double margin_bottom = 0) {
    return fmt::format(R"(<div style="height: {}px; margin-bottom: {}px"></div>)",
                       std::max(height, 0.0), margin_bottom);
}

} // namespace

std::optional<std::string> article_near(const StoredRendering& rendering, double scroll) {
    const auto layout = parse_layout(rendering.layout);
    const auto blocks = parse_blocks(rendering.html);
    if (!layout || !blocks || blocks->empty() || blocks->size() != layout->boxes.size())
        return std::nullopt;
    const std::vector<Box>& boxes = layout->boxes;
    const double view = layout->height;
    const double top = std::clamp(scroll - layout->offset, 0.0, std::max(layout->end - view, 0.0));
    // A screen's worth to either side, for a window whose pane doesn't start where it did.
    const auto first =
        std::ranges::find_if(boxes, [&](const Box& box) { return box.bottom >= top - view; });
    const auto after = std::ranges::find_if(
        first, boxes.end(), [&](const Box& box) { return box.top > top + 2 * view; });
    if (first == after)
        return std::nullopt;
    std::string article;
    if (first != boxes.begin())
        article += spacer(first->top - first->margin_top);
    for (auto box = first; box != after; ++box)
        article += (*blocks)[static_cast<std::size_t>(box - boxes.begin())];
    if (after != boxes.end()) {
        const Box& last = *(after - 1);
        article +=
            spacer(layout->end - last.bottom - last.margin_bottom, boxes.back().margin_bottom);
    }
    return article;
}

std::optional<Opening> prepare_opening(const std::optional<OpenRequest>& request,
                                       const std::vector<RecentEntry>& recents,
                                       const std::optional<Path>& folder, std::string_view build) {
    const auto path = initial_file(request, recents);
    if (!folder || !path)
        return std::nullopt;
    const auto rendering = load_rendering(*folder, *path, build);
    if (!rendering)
        return std::nullopt;
    const auto entry = std::ranges::find(recents, *path, &RecentEntry::path);
    const double scroll = entry == recents.end() ? 0 : entry->scroll;
    auto article = article_near(*rendering, scroll);
    if (!article)
        return std::nullopt;
    return Opening{rendering->path,     rendering->look, rendering->layout,
                   std::move(*article), scroll,          rendering->digest};
}

std::string with_font_families(std::string_view page, const std::vector<std::string>& families) {
    const std::size_t head_end = page.find("</head>");
    if (families.empty() || head_end == std::string_view::npos)
        return std::string(page);
    return std::string(page.substr(0, head_end)) +
           R"(<script type="application/json" id="font-families">)" + script_json(families) +
           "</script>" + std::string(page.substr(head_end));
}

std::string fill_page(std::string_view page, const std::optional<Opening>& opening) {
    const std::size_t marker = page.find(pane_marker);
    if (!opening || marker == std::string_view::npos)
        return std::string(page);
    // The article goes in as text: the page sanitises it as it does a fresh render before any of
    // it is markup, for a file in a cache can be written by more than this program.
    const Json shown = {{"path", opening->path},     {"look", opening->look},
                        {"layout", opening->layout}, {"article", opening->article},
                        {"scroll", opening->scroll}, {"digest", opening->digest}};
    const std::size_t inside = marker + pane_marker.size();
    return std::string(page.substr(0, inside)) +
           R"(<script type="application/json" id="stored-rendering">)" + script_json(shown) +
           "</script>" + std::string(page.substr(inside));
}

} // namespace ondrel
