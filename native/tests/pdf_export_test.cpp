#include <sys/socket.h>

#include "host.h"
#include "shell/chromium/devtools.h"
#include "shell/chromium/headless_window.h"

namespace ondrel {
namespace {

using namespace testing;

struct ScriptedWindow : shell::ExportWindow {
    ScriptedWindow(std::string result, Guarded<std::string>& log)
        : answer(std::move(result)), calls(log) {}

    Result<InputJson> call_devtools_method(std::string_view method,
                                           const Json& parameters) override {
        calls.with([&](std::string& all) { all += std::string(method) + json_text(parameters); });
        return parse_json(answer);
    }

    std::string answer;
    Guarded<std::string>& calls;
};

struct PdfExport : Host {
    /// Has the user choose the file in the save dialog.
    void choose(const std::string& destination) {
        desktop.choice = destination;
        EXPECT_EQ(call("pick_pdf_path", {{"suggestedFilename", "a.pdf"}}), destination);
    }

    /// Returns once the export is waiting for its page.
    shell::OneShot<std::string> begin(const std::string& answer = R"({"data": "UERG"})") {
        const shell::OneShot<bool> opened;
        desktop.export_window = [=, this](auto&) {
            opened.send(true);
            return std::make_unique<ScriptedWindow>(answer, devtools_calls);
        };
        choose(paths["dstPath"]);
        auto reply = start(message("export_pdf", paths));
        EXPECT_TRUE(opened.wait_for(std::chrono::minutes(1)));
        return reply;
    }

    /// Exports a page in the real browser. Its calls are answered on this thread.
    Json export_page(const std::string& script) {
        const std::string page = "<script>" + script + "</script>";
        const std::vector<shell::Asset> assets{{"/print.html", page}};
        Guarded<std::vector<std::function<void()>>> queue;
        const auto post = [&](std::function<void()> work) {
            queue.with([&](auto& all) { all.push_back(work); });
        };
        desktop.export_window = [&](auto& definition) {
            return shell::chromium::open_headless_window(
                definition, {assets, bridge, R"({"a": "b"})", post, {}});
        };
        choose(paths["dstPath"]);
        for (const auto reply = start(message("export_pdf", paths));;) {
            for (const auto& work : queue.exchange({}))
                work();
            if (const auto text = reply.wait_for(std::chrono::milliseconds(5)))
                return Json::parse(*text);
        }
    }

    const Json paths{{"srcPath", write("a.md")}, {"dstPath", write("a.pdf", "old")}};
    Guarded<std::string> devtools_calls;
};

TEST_F(PdfExport, RunsOneAtATime) {
    const auto reply = begin();
    choose(paths["dstPath"]);
    EXPECT_EQ(error_of("export_pdf", paths), "Another export is already in progress.");
    EXPECT_EQ(call("take_print_job"), at("a.md"));
    call("print_ready");
    EXPECT_EQ(await(reply).dump(), R"({"value":{"partial":false,"bytes":3}})");
    EXPECT_EQ(read("a.pdf"), "PDF");
    EXPECT_EQ(devtools_calls.copy(),
              R"(Page.printToPDF{"displayHeaderFooter":false,"generateDocumentOutline":true,)"
              R"("generateTaggedPDF":true,"landscape":false,"marginBottom":0.5,"marginLeft":0.6,)"
              R"("marginRight":0.6,"marginTop":0.5,"paperHeight":11.69,"paperWidth":8.27,)"
              R"("preferCSSPageSize":true,"printBackground":true,"scale":1.0,)"
              R"("transferMode":"ReturnAsBase64"})");
    EXPECT_EQ(error_of("take_print_job"), "no print job pending");
    EXPECT_EQ(error_of("print_ready"), "no pending print_ready sender");
}

TEST_F(PdfExport, AFailureWritesNothingAndFreesTheJob) {
    const std::vector<std::tuple<std::string, Json, std::string>> cases{
        {R"({"data": "UERG"})", "unreadable", "unreadable"},
        {R"({"other":1})", nullptr, R"(cdp result missing 'data': {"other":1})"},
        {R"({"data": "?"})", nullptr, "base64: "},
        {"", nullptr, "CDP error: "},
    };
    for (const auto& [answer, page_error, error] : cases) {
        const auto reply = begin(answer);
        call("print_ready", {{"error", page_error}});
        EXPECT_THAT(await(reply).value("error", ""), StartsWith(error));
        EXPECT_EQ(read("a.pdf"), "old");
    }
}

TEST_F(PdfExport, ChecksItsPathsFirst) {
    const auto error = [&](const std::string& source, const std::string& destination) {
        choose(destination);
        return error_of("export_pdf", {{"srcPath", source}, {"dstPath", destination}});
    };
    EXPECT_EQ(error("<stdin>", "a.pdf"), "Source file not found: <stdin>");
    EXPECT_EQ(error(at("a.md"), "/"), "Destination has no parent directory: /");
    EXPECT_EQ(error(at("a.md"), at("no/a.pdf")),
              "Destination directory does not exist: " + at("no"));
    EXPECT_EQ(error(at("a.md"), "a.pdf"), "Could not start export window: no browser");
}

TEST_F(PdfExport, WritesOnlyTheFileThatTheUserJustChoseAndOnlyOnce) {
    desktop.export_window = [](auto&) -> Result<std::unique_ptr<shell::ExportWindow>> {
        ADD_FAILURE() << "an export began";
        return fail("no browser");
    };
    const std::string other = write("other.pdf", "old");
    const auto refusal = [&](const std::string& destination) {
        return error_of("export_pdf", {{"srcPath", at("a.md")}, {"dstPath", destination}});
    };
    const std::string refused = "Destination was not chosen in the save dialog: ";
    EXPECT_EQ(refusal(other), refused + other);
    choose(at("a.pdf"));
    EXPECT_EQ(refusal(other), refused + other);
    EXPECT_EQ(refusal(at("a.pdf")), refused + at("a.pdf"));
    choose(at("a.pdf"));
    desktop.choice.reset();
    EXPECT_EQ(call("pick_pdf_path", {{"suggestedFilename", "a.pdf"}}), nullptr);
    EXPECT_EQ(refusal(at("a.pdf")), refused + at("a.pdf"));
    EXPECT_EQ(read("a.pdf") + read("other.pdf"), "oldold");
}

TEST_F(PdfExport, TheBrowsersPageHasTheSettingsAndTheExportGrant) {
    const Json reply = export_page(R"js(
        const call = (command, args) => ondrelChannel.postMessage(JSON.stringify({ command, arguments: args }));
        call("shell:set_fullscreen", { fullscreen: true })
            .then((reply) => call("print_ready", { error: localStorage.a + JSON.parse(reply).error }));
    )js");
    EXPECT_EQ(reply["error"], "bshell:set_fullscreen is not allowed in ondrel-pdf-export");
}

TEST_F(PdfExport, WithoutABrowserItSaysWhatToInstall) {
    set_variable("PATH", root);
    EXPECT_THAT(export_page("").value("error", ""),
                AllOf(StartsWith("Could not start export window: "), HasSubstr("Install")));
}

TEST(DevTools, ASilentOrDeadBrowserFailsTheCall) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
    const os::Descriptor browser(ends[1]);
    const shell::OneShot<bool> closed;
    shell::chromium::DevTools devtools(os::Descriptor{ends[0]},
                                       {[](auto&, auto&) {}, [=] { closed.send(true); }},
                                       std::chrono::milliseconds(10));

    EXPECT_THAT(devtools.call("A.b", Json::object()).error(), HasSubstr("did not answer"));
    ::shutdown(browser.number(), SHUT_WR);
    ASSERT_TRUE(closed.wait_for(std::chrono::minutes(1)));
    EXPECT_THAT(devtools.call("A.b", Json::object()).error(), HasSubstr("ended"));
}

TEST(DevTools, WritingToABrowserThatNoLongerReadsFailsTheCall) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
    const os::Descriptor browser(ends[1]);
    ::shutdown(browser.number(), SHUT_RD);
    shell::chromium::DevTools devtools(os::Descriptor{ends[0]}, {[](auto&, auto&) {}, [] {}});

    EXPECT_THAT(devtools.call("A.b", Json::object()).error(), HasSubstr("ended"));
}

} // namespace
} // namespace ondrel
