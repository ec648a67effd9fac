#include <mutex>
#include <ranges>
#include <thread>

#include <fmt/core.h>

#include "host.h"

namespace ondrel {
namespace {

using namespace testing;
using Dispatcher = Host;

TEST_F(Dispatcher, NamesTheFirstArgumentThatIsWrong) {
    const std::vector<std::array<std::string, 3>> cases{
        {"resolve_asset", R"({"root": 1})", "rel"},
        {"save_scroll", R"({"path": "a", "scroll": "1"})", "scroll"},
        {"save_scroll", R"({"path": "a", "scroll": true})", "scroll"},
        {"search_workspace", R"({"root": "a", "query": "", "limit": 2.5})", "limit"},
        {"search_workspace", R"({"root": "a", "query": "", "limit": -1})", "limit"},
        {"verify_paths", R"({"root": 1, "candidates": []})", "root"},
        {"verify_paths", R"({"candidates": ["a", 1]})", "candidates"},
        {"save_svg", R"({"svg": ""})", "suggestedFilename"},
        {"save_docx", R"({"payload": {"blocks": [{"type": "video"}]}})", "payload"},
    };
    for (const auto& [command, arguments, key] : cases)
        EXPECT_THAT(error_of(command, Json::parse(arguments)),
                    StartsWith("invalid args `" + key + "` for command `" + command + "`: "));

    EXPECT_THAT(error_of("open_document"),
                EndsWith(": command open_document missing required key path"));
    EXPECT_THAT(error_of("open_document", {1, 2}), EndsWith("the IPC call used a bytes payload"));
    EXPECT_EQ(error_of("open_documents"), "Command open_documents not found");
}

TEST_F(Dispatcher, KnowsEveryCommandAndAsksForItsKeysInOrder) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> table{
        {"open_document", {"path"}},
        {"read_text_file", {"path"}},
        {"open_stdin_document", {"path"}},
        {"resolve_asset", {"rel", "root"}},
        {"lies_outside", {"rel", "root"}},
        {"watch_only", {"paths"}},
        {"list_folder_markdown_files", {"root"}},
        {"take_initial_document_path", {}},
        {"open_dialog", {}},
        {"list_recent_paths", {}},
        {"save_scroll", {"path", "scroll"}},
        {"open_external", {"url"}},
        {"open_containing_folder", {"path"}},
        {"search_workspace", {"root", "query", "limit"}},
        {"list_directory_entries", {"path"}},
        {"path_is_directory", {"path"}},
        {"open_folder_dialog", {}},
        {"verify_paths", {"candidates"}},
        {"git_diff_current", {"path"}},
        {"export_pdf", {"srcPath", "dstPath"}},
        {"pick_pdf_path", {"suggestedFilename"}},
        {"take_print_job", {}},
        {"print_ready", {}},
        {"save_docx", {"payload"}},
        {"save_html", {"html", "suggestedFilename"}},
        {"save_svg", {"svg", "suggestedFilename"}},
        {"fetch_web_image", {"url"}},
    };
    const std::map<std::string, Json> values{
        {"scroll", 1}, {"limit", 1}, {"candidates", {}}, {"paths", Json::array()}};
    for (const auto& [command, keys] : table) {
        Json given = Json::object();
        for (const std::string& key : keys) {
            EXPECT_EQ(error_of(command, given),
                      fmt::format("invalid args `{}` for command `{}`: command {} missing "
                                  "required key {}",
                                  key, command, command, key));
            given[key] = values.contains(key) ? values.at(key) : Json("x");
        }
        if (keys.empty()) {
            EXPECT_THAT(error_of(command), Not(EndsWith("not found"))) << command;
        }
    }
}

TEST_F(Dispatcher, AcceptsIntegersForNumbersUnknownKeysAndAbsentOptionals) {
    EXPECT_EQ(call("save_scroll", {{"path", "a"}, {"scroll", 3}, {"more", 1}}), nullptr);
    EXPECT_EQ(call("verify_paths", {{"candidates", {"a"}}}), Json::object());
    EXPECT_EQ(call("verify_paths", {{"root", nullptr}, {"candidates", {"a"}}}), Json::object());
}

TEST_F(Dispatcher, LeavesTheCallingThreadFreeOfEveryCommandThatTouchesTheDisk) {
    const std::string file = write("a.md");
    const std::vector<std::pair<std::string, Json>> calls{
        {"open_document", {{"path", file}}},
        {"read_text_file", {{"path", file}}},
        {"open_stdin_document", {{"path", file}}},
        {"resolve_asset", {{"rel", "a.md"}, {"root", root}}},
        {"list_folder_markdown_files", {{"root", root}}},
        {"take_initial_document_path", Json::object()},
        {"save_scroll", {{"path", file}, {"scroll", 1}}},
        {"search_workspace", {{"root", root}, {"query", "t"}, {"limit", 0}}},
        {"list_directory_entries", {{"path", root}}},
        {"path_is_directory", {{"path", root}}},
        {"verify_paths", {{"root", root}, {"candidates", {"a.md"}}}},
        {"git_diff_current", {{"path", file}}},
    };
    for (const auto& [command, arguments] : calls) {
        const shell::OneShot<std::thread::id> answered_on;
        bridge.answer(window, message(command, arguments), [answered_on](const std::string&) {
            answered_on.send(std::this_thread::get_id());
        });
        EXPECT_NE(answered_on.wait_for(std::chrono::minutes(1)), std::this_thread::get_id())
            << command;
    }
}

TEST_F(Dispatcher, AnswersTheCallsOfOneCommandInTheirOrder) {
    std::vector<std::string> files;
    for (int index = 0; index < 40; ++index)
        files.push_back(write(fmt::format("{}.md", index), std::string(index * 1000, 'x')));
    std::mutex mutex;
    std::vector<std::string> answers;
    std::vector<shell::OneShot<std::string>> replies;
    for (const std::string& file : std::views::reverse(files)) {
        const shell::OneShot<std::string> reply;
        bridge.answer(window, message("open_document", {{"path", file}}),
                      [&, reply](std::string text) {
                          const std::scoped_lock lock(mutex);
                          answers.push_back(Json::parse(text)["value"]["path"]);
                          reply.send(std::move(text));
                      });
        replies.push_back(reply);
    }
    for (const auto& reply : replies)
        await(reply);

    EXPECT_THAT(answers, ElementsAreArray(std::views::reverse(files)));
    EXPECT_EQ(call("list_recent_paths")[0], files.front());
}

TEST_F(Dispatcher, ChangesTheRecentListInTheOrderOfTheCallsWhicheverThreadStartsFirst) {
    const std::string a = write("a.md");
    const std::string b = write("b.md");
    const std::vector<std::pair<std::string, Json>> calls{
        {"open_document", {{"path", a}}},
        {"save_scroll", {{"path", a}, {"scroll", 500}}},
        {"open_document", {{"path", b}}},
        {"take_initial_document_path", Json::object()},
    };
    desktop.held_tasks.emplace();
    std::vector<shell::OneShot<std::string>> replies;
    for (const auto& [command, arguments] : calls)
        replies.push_back(start(message(command, arguments)));
    for (const auto& task : std::views::reverse(*std::exchange(desktop.held_tasks, std::nullopt)))
        task();
    Json answer;
    for (const auto& reply : replies)
        answer = await(reply);

    EXPECT_EQ(answer["value"], (Json{{"kind", "file"}, {"path", b}}));
    EXPECT_EQ(Json::parse(read("data/recent.json")),
              Json::parse(fmt::format(
                  R"([{{"path": "{}", "scroll": 0}}, {{"path": "{}", "scroll": 500}}])", b, a)));
}

TEST_F(Dispatcher, AnswersMessagesThatAreNoCalls) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    for (const std::string_view text :
         {"", "null", "[]", "{", R"({"command": 1})", "\xFF", deep.c_str()})
        EXPECT_THAT(await(start(text)).value("error", ""), StartsWith("Malformed call"));
}

} // namespace
} // namespace ondrel
