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

TEST_F(Dispatcher, AcceptsIntegersForNumbersUnknownKeysAndAbsentOptionals) {
    EXPECT_EQ(call("save_scroll", {{"path", "a"}, {"scroll", 3}, {"more", 1}}), nullptr);
    EXPECT_EQ(call("verify_paths", {{"candidates", {"a"}}}), Json::object());
    EXPECT_EQ(call("verify_paths", {{"root", nullptr}, {"candidates", {"a"}}}), Json::object());
}

TEST_F(Dispatcher, AnswersMessagesThatAreNoCalls) {
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    for (const std::string_view text :
         {"", "null", "[]", "{", R"({"command": 1})", "\xFF", deep.c_str()})
        EXPECT_THAT(await(start(text)).value("error", ""), StartsWith("Malformed call"));
}

} // namespace
} // namespace ondrel
