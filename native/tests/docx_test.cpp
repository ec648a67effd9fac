#include "commands/export/docx/package.h"
#include "host.h"
#include "os/process.h"

namespace ondrel::docx {
namespace {

using namespace testing;

struct Word : Host {
    std::string unzip(const Payload& payload, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1,
                         write("a.docx", build_docx_package(payload).value()));
        return os::run_process({os::find_program("unzip").value(), arguments})->standard_output;
    }

    std::string body(const Payload& payload) { return unzip(payload, {"-p", "word/document.xml"}); }

    static Payload of(std::vector<Block> blocks, std::vector<Image> images = {}) {
        return {std::move(blocks), {"https://a/?b&c"}, std::move(images), "a.docx"};
    }

    static std::string text(const std::string& content) {
        return R"(<w:t xml:space="preserve">)" + content + "</w:t>";
    }
};

TEST_F(Word, ThePackageHasItsPartsInOrderAndNoTraceOfTheClock) {
    const Payload payload = of({}, {{"bytes", "png"}});
    EXPECT_EQ(unzip(payload, {"-Z1"}),
              "[Content_Types].xml\n_rels/.rels\nword/document.xml\nword/styles.xml\nword/_rels/"
              "document.xml.rels\nword/media/image0.png\n");
    EXPECT_THAT(unzip(payload, {"-ZT"}), ContainsRegex("(def. 19800101.000000 .*){6}"));
    EXPECT_THAT(unzip(payload, {"-p", "word/styles.xml"}), SizeIs(2968));
    EXPECT_THAT(unzip(payload, {"-p", "_rels/.rels"}), SizeIs(298));
    EXPECT_THAT(unzip(payload, {"-p", "word/_rels/*"}),
                HasSubstr(R"(Target="https://a/?b&amp;c" TargetMode="External")"));
}

TEST_F(Word, EveryImageHasOneContentType) {
    const Payload payload = of({}, {{"", "png"}, {"", "webp"}, {"", "PNG"}, {"", "jpg"}});
    EXPECT_THAT(unzip(payload, {"-p", "*Content_Types*"}),
                HasSubstr(R"(/><Default Extension="jpg" ContentType="image/jpeg"/>)"
                          R"(<Default Extension="png" ContentType="image/png"/>)"
                          R"(<Default Extension="webp" ContentType="image/webp"/><Override)"));
}

TEST_F(Word, BlocksAndRunsGetTheirMarkup) {
    const std::string font = R"(<w:rFonts w:ascii="Consolas" w:hAnsi="Consolas"/>)";
    const List inner{true, {{{}, {}}, {{}, {}}}};
    const std::vector<std::pair<Block, std::string>> cases{
        {Paragraph{{TextRun{"<'&\">\x1B\f\uFFFF\t"}}},
         text("&lt;'&amp;&quot;&gt;\uFFFD\uFFFD\uFFFD\t")},
        {Paragraph{{TextRun{"a", true, true, true, 0}}},
         R"(<w:hyperlink r:id="rIdHyperlink0" w:history="1"><w:r><w:rPr><w:rStyle w:val="Hyperlink"/><w:b/><w:i/>)" +
             font},
        {Code{"c", "a\n"},
         text("a") + "</w:r><w:r><w:br/></w:r><w:r><w:rPr>" + font + "</w:rPr>" + text("")},
        {List{false, {{{}, inner}}}, R"(<w:ind w:left="360"/></w:pPr><w:r>)" + text("2. ")},
        {Table{Table::Row(7), {}}, R"(<w:gridCol w:w="1285"/>)"},
        {Table{}, "<w:tblGrid></w:tblGrid><w:tr></w:tr>"},
        {Paragraph{{ImageRun{0, ""}}}, R"(<wp:extent cx="5943600" cy="1971675"/>)"},
    };
    for (const auto& [block, markup] : cases)
        EXPECT_THAT(body(of({block}, {{"", "png", 1000, 333}})), HasSubstr(markup));
    EXPECT_THAT(body(of({Table{}, Table{}})), HasSubstr("</w:tbl><w:p/><w:tbl>"));
}

TEST_F(Word, LineEndsAndTabsReadBackAsTheyWereInTextAndAttributes) {
    const std::string spaced = "a\r\tb\nc\r\nd";
    Payload payload = of({Paragraph{{ImageRun{0, spaced}, TextRun{spaced}}}}, {{"", "png"}});
    payload.hyperlinks = {spaced};
    unzip(payload, {"-qo", "-d", root});
    const std::vector<std::pair<std::string, std::string>> reads{
        {"word/document.xml", "string(//*[local-name()='docPr']/@descr)"},
        {"word/document.xml", "string(//*[local-name()='t'])"},
        {"word/_rels/document.xml.rels", "string(//*[@TargetMode='External']/@Target)"},
    };
    for (const auto& [part, xpath] : reads) {
        const auto read =
            os::run_process({os::find_program("xmllint").value(), {"--xpath", xpath, part}, root});
        EXPECT_EQ(read->standard_output, spaced + "\n") << xpath;
    }
}

TEST_F(Word, APayloadThatPointsNowhereFailsTheExport) {
    EXPECT_FALSE(build_docx_package(of({Paragraph{{ImageRun{0, ""}}}})));
    EXPECT_FALSE(build_docx_package(of({Paragraph{{TextRun{.text = "a", .link = 1}}}})));
    EXPECT_FALSE(build_docx_package(of({}, {{"", "png/../../x"}})));
}

TEST_F(Word, SavingAsksFirstAndReportsAFailedWrite) {
    const Json arguments = Json::parse(
        R"({"payload": {"blocks": [], "hyperlinks": [], "images": [], "suggestedName": "a.docx"}})");
    EXPECT_EQ(call("save_docx", arguments), nullptr);
    EXPECT_THAT(desktop.log, ElementsAre("save Word Document a.docx"));
    desktop.choice = at("none/a.docx");
    EXPECT_THAT(error_of("save_docx", arguments),
                StartsWith("Could not write file '" + at("none/a.docx") + "': "));
}

} // namespace
} // namespace ondrel::docx
