// Seeded random input for everything that reads what others wrote. The sanitizers do most of the
// judging; the expectations say what must hold for any input.

#include <random>

#include "decode_piped_input.h"
#include "host.h"
#include "os/process.h"
#include "os/text.h"

namespace ondrel {
namespace {

using namespace std::string_literals;

struct RandomInput : Host {
    std::size_t below(std::size_t limit) { return engine() % limit; }

    template <class Value> Value pick(const std::vector<Value>& values) {
        return values[below(values.size())];
    }

    std::string joined(const std::vector<std::string>& pieces, std::size_t most) {
        std::string text;
        for (std::size_t count = below(most); count > 0; --count)
            text += pick(pieces);
        return text;
    }

    std::string text() {
        return joined({"a", "é", "😀", "<", "&", "\"", "\n", "\0"s, "\x1B", "\uFFFE", "]]>", " "},
                      6);
    }

    Json odd_value() {
        return pick<Json>({nullptr, true, 0, 1, -1, 2.5, 1e300, UINT64_MAX, text(), Json::array(),
                           Json::array({text()}), Json::object()});
    }

    /// Replaces one value, at any depth, with one of any type.
    Json damaged(Json value) {
        Json* place = &value;
        while (place->is_structured() && !place->empty() && below(8) != 0)
            place = &*std::next(place->begin(), static_cast<std::ptrdiff_t>(below(place->size())));
        *place = odd_value();
        return value;
    }

    Json payload() {
        const Json runs{{{"type", "text"}, {"text", text()}, {"code", true}, {"link", 0}},
                        {{"type", "image"}, {"id", 0}, {"alt", text()}},
                        {{"type", "break"}}};
        const Json sublist{{"ordered", true}, {"items", {{{"runs", runs}}}}};
        const Json row = Json::array({runs});
        return {{"blocks",
                 {{{"type", "heading"}, {"level", 1}, {"runs", runs}},
                  {{"type", "code"}, {"lang", text()}, {"text", text()}},
                  {{"type", "list"},
                   {"ordered", false},
                   {"items", {{{"runs", runs}, {"sublist", sublist}}}}},
                  {{"type", "table"}, {"headers", row}, {"rows", Json::array({row})}}}},
                {"hyperlinks", {text()}},
                {"images",
                 {{{"bytes", {0, 255}},
                   {"ext", "png"},
                   {"pxWidth", engine()},
                   {"pxHeight", engine()}}}},
                {"suggestedName", text()}};
    }

    std::mt19937 engine{2026};
};

TEST_F(RandomInput, PipedBytesAreRefusedOrBecomeUtf8) {
    int accepted = 0;
    for (int round = 0; round < 20'000; ++round) {
        const std::string input = joined(
            {"\xFF\xFE", "\xFE\xFF", "\uFEFF", "\xD8", "\xDC", "\0"s, "a", "é", "\xF0", "\x80"}, 9);
        const auto decoded = launcher::decode_piped_input(input);
        accepted += decoded.has_value();
        ASSERT_TRUE(!decoded || os::is_valid_utf8(*decoded)) << testing::PrintToString(input);
    }
    EXPECT_GT(accepted, 1000);
}

TEST_F(RandomInput, EveryCallIsAnswered) {
    const std::vector<std::string> commands{"open_document",
                                            "read_text_file",
                                            "open_stdin_document",
                                            "resolve_asset",
                                            "lies_outside",
                                            "watch_only",
                                            "list_folder_markdown_files",
                                            "save_scroll",
                                            "open_external",
                                            "open_containing_folder",
                                            "search_workspace",
                                            "list_directory_entries",
                                            "path_is_directory",
                                            "verify_paths",
                                            "git_diff_current",
                                            "export_pdf",
                                            "pick_pdf_path",
                                            "print_ready",
                                            "save_docx",
                                            "save_html",
                                            "save_svg",
                                            "shell:listen",
                                            "shell:set_fullscreen"};
    for (int round = 0; round < 3000; ++round) {
        Json arguments;
        for (const char* key : {"path", "rel", "root", "scroll", "url", "query", "limit",
                                "candidates", "srcPath", "dstPath", "suggestedFilename", "error",
                                "payload", "html", "svg", "event", "fullscreen", "paths"})
            arguments[key] = below(2) == 0 ? Json(text()) : odd_value();
        std::string sent = message(pick(commands), damaged(arguments));
        if (below(4) == 0)
            sent[below(sent.size())] = static_cast<char>(engine());
        const Json reply = await(start(sent));
        ASSERT_NE(reply.contains("value"), reply.contains("error")) << sent;
    }
}

TEST_F(RandomInput, ARecentListKeepsItsWholeEntriesOrIsNotReadAtAll) {
    for (int round = 0; round < 5000; ++round) {
        const Json intact{{{"path", text()}, {"scroll", 1}}, Json::array({text(), 2})};
        const Json list = damaged(intact);
        const std::string whole = list.dump();
        const auto entries = parse_recents(whole);
        ASSERT_LE(entries.size(), list.size()) << whole;
        if (list.is_array() && list.size() == 2 && list[1] == intact[1]) {
            ASSERT_FALSE(entries.empty()) << whole;
            ASSERT_EQ(entries.back(), (RecentEntry{intact[1][0], 2})) << whole;
        }
        ASSERT_TRUE(parse_recents(whole.substr(0, below(whole.size()))).empty()) << whole;
    }
}

TEST_F(RandomInput, AWordPayloadIsRefusedOrGivesWellFormedXml) {
    desktop.choice = at("a.docx");
    const char* check = "unzip -qo a.docx && xmllint --noout *.xml word/*.xml word/_rels/*.rels";
    int written = 0;
    for (int round = 0; round < 300; ++round) {
        const Json sent = round % 10 == 0 ? payload() : damaged(payload());
        if (await(start(message("save_docx", {{"payload", sent}}))).contains("error"))
            continue;
        ++written;
        const auto checked = os::run_process({"/bin/sh", {"-c", check}, root});
        ASSERT_EQ(checked->exit_code, 0) << checked->standard_error << sent;
    }
    EXPECT_GE(written, 30);
}

} // namespace
} // namespace ondrel
