#include "commands/document/request_time.h"
#include "host.h"
#include "lib/command_line.h"
#include "menu/app_menu.h"

namespace ondrel {
namespace {

using namespace testing;
using enum OpenRequestKind;
using StartUp = Host;

TEST_F(StartUp, FirstAndLaterStartsReadTheirArguments) {
    const OpenRequest file{File, write("a.MARKDOWN")};
    const OpenRequest folder{Folder, Path(write("x.md/a.txt")).parent_path()};
    const OpenRequest piped{Stdin, write("local/Ondrel/stdin/" + std::string(32, '0') + ".md")};
    const std::string latin_file = write("caf\xE9.md");
    const OpenRequest latin{File, at("caf\uFFFD\uFE0E\uFE09.md")};
    struct Case {
        std::vector<std::string> arguments;
        std::optional<OpenRequest> first;
        std::optional<OpenRequest> later;
    };
    const std::vector<Case> cases{
        {{"app"}, {}, {}},
        {{"app", "-x", file.path}, file, file},
        {{"app", "-x", "--y"}, {}, {}},
        {{"app", folder.path}, folder, folder},
        {{"app", at("x.md/a.txt")}, {}, {}},
        {{"app", at("missing.md"), file.path}, {}, {}},
        {{"app", "../a.MARKDOWN"}, {}, file},
        {{"app", "", file.path}, {}, folder},
        {{"app", "--stdin-file", piped.path}, piped, piped},
        {{"app", "--stdin-file", file.path}, {}, {}},
        {{"app", file.path, "--stdin-file", piped.path}, file, piped},
        {{"app", file.path, "--stdin-file"}, file, {}},
        {{"app", "\xFF.md"}, {}, {}},
        {{"app", latin_file}, latin, latin},
    };
    for (const auto& [arguments, first, later] : cases) {
        SCOPED_TRACE(PrintToString(arguments));
        EXPECT_EQ(first_start_request(arguments), first);

        NewestRequest newest = 0;
        handle_second_instance(desktop, newest, arguments, folder.path);
        std::vector<std::string> expected{"front"};
        if (later)
            expected.push_back("cli://open-path " + json_text(*later));
        EXPECT_EQ(std::exchange(desktop.log, {}), expected);
    }
}

TEST_F(StartUp, ARequestThatArrivesAfterANewerOneIsDropped) {
    const std::string file = write("a.md");
    const Path hand_off = "local/Ondrel/stdin/" + std::string(32, '1') + ".md";
    const std::string piped = at(hand_off);
    const auto asked = [](std::uint64_t time) { return request_time_argument(time); };
    struct Case {
        std::vector<std::string> arguments;
        bool passed;
    };
    // Each start arrives after the one before it.
    const std::vector<Case> cases{
        {{"app", asked(200), file}, true},
        {{"app", asked(100), "--stdin-file", piped}, false},
        {{"app", asked(100), file}, false},
        {{"app", asked(200), file}, true},
        {{"app", asked(300), "--stdin-file", piped}, true},
        {{"app", "--request-time=x", file}, true},
        {{"app", asked(400), file}, false},
    };
    NewestRequest newest = 0;
    for (const auto& [arguments, passed] : cases) {
        SCOPED_TRACE(PrintToString(arguments));
        write(hand_off);
        handle_second_instance(desktop, newest, arguments, root);
        EXPECT_EQ(std::exchange(desktop.log, {}).size(), passed ? 2 : 1);
        if (arguments.size() == 4) {
            EXPECT_EQ(std::filesystem::exists(piped), passed) << "a dropped hand-off is deleted";
        }
    }
}

TEST_F(StartUp, OpenRecentShowsNamesAsTheyAre) {
    const auto recent_items = [&] { return build_app_menu(state.recents).at(0).items.at(2).items; };
    EXPECT_THAT(recent_items(), ElementsAre(Field(&shell::MenuItem::enabled, false)));
    add_recent(state.recents, "/docs/R&D\\x.md");
    EXPECT_EQ(recent_items().at(0).label, "R&&D\\x.md");
}

TEST_F(StartUp, MenuChoicesReachThePageExceptExit) {
    for (const char* id : {"about", "recent:/a.md", "recent:empty", "About", "", "exit"})
        handle_menu_event(desktop, id);
    EXPECT_THAT(desktop.log, ElementsAre(R"(menu:action "about")",
                                         R"(menu:action "open-recent:/a.md")", "exit"));
}

} // namespace
} // namespace ondrel
