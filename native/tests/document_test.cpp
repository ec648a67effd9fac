#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/core.h>

#include "commands/document/hand_off.h"
#include "host.h"
#include "os/path.h"
#include "os/text.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Documents = Host;

const std::string hand_off_name = "local/Ondrel/stdin/0b6f1c2e-7a54-4d0e-9c1b-2f3a4b5c6d7e.md";

void set_modified(const std::string& path, timespec time) {
    const std::array times{time, time};
    ::utimensat(AT_FDCWD, path.c_str(), times.data(), 0);
}

TEST_F(Documents, OpeningGivesTheCanonicalFileUnchanged) {
    const std::string path = write("docs/a.md", "\uFEFF# A");
    set_modified(path, {12, 345'999'999});
    fs::create_symlink(path, at("link.md"));

    Json opened = call("open_document", {{"path", at("docs/../link.md")}});
    opened["id"] = "";
    EXPECT_EQ(opened, (Json{{"id", ""},
                            {"path", path},
                            {"root", at("docs")},
                            {"content", "\uFEFF# A"},
                            {"lastModified", 12'345},
                            {"savedScroll", nullptr}}));
}

TEST_F(Documents, OpeningAgainKeepsTheWatcherAndGivesTheSavedScroll) {
    const std::string path = write("a.md");
    const auto saved_scroll = [&](const std::string& spelling) {
        return call("open_document", {{"path", spelling}})["savedScroll"];
    };
    const Json first = call("open_document", {{"path", path}});
    EXPECT_EQ(first["savedScroll"], nullptr);
    EXPECT_EQ(saved_scroll(path), 0);
    call("save_scroll", {{"path", path}, {"scroll", 41.5}});
    const Json again = call("open_document", {{"path", at("./a.md")}});
    EXPECT_NE(first["id"], again["id"]);
    EXPECT_EQ(again["savedScroll"], 41.5);

    // A file that was replaced keeps its watcher; one that dropped out of the list starts afresh.
    fs::remove(path);
    write("a.md");
    EXPECT_EQ(saved_scroll(path), 41.5);
    for (int other = 0; other < 10; ++other)
        call("open_document", {{"path", write(fmt::format("{}.md", other))}});
    EXPECT_EQ(saved_scroll(path), nullptr);

    desktop.watched.at(path)();
    EXPECT_THAT(desktop.log, ElementsAre(R"(document:changed {"path":")" + path + R"("})"));
}

TEST_F(Documents, WatchesWhatThePageCanStillShowAndNothingElse) {
    const Path a = write("a.md");
    const Path b = write("b.md");
    const Path c = write("c.md");
    for (const Path& path : {a, b, c})
        call("open_document", {{"path", path.native()}});
    call("watch_only", {{"paths", {a.native(), c.native()}}});
    EXPECT_THAT(desktop.watched, ElementsAre(Key(a), Key(c)));

    // Named again, as when a list left it out during its opening, it is watched again.
    call("watch_only", {{"paths", {b.native()}}});
    EXPECT_THAT(desktop.watched, ElementsAre(Key(b)));
    call("open_document", {{"path", a.native()}});
    EXPECT_THAT(desktop.watched, ElementsAre(Key(a), Key(b)));
    call("watch_only", {{"paths", Json::array()}});
    EXPECT_THAT(desktop.watched, IsEmpty());
}

TEST_F(Documents, AFileWhoseNameIsNotUtf8IsOpenedWatchedAndListedByItsText) {
    for (const std::string name : {"caf\xE9.md", "bad\xFF\xFE.md"}) {
        SCOPED_TRACE(name);
        const Path file = write("docs/" + name, "# Hi");
        const std::string text = os::path_text(file);
        EXPECT_TRUE(os::is_valid_utf8(text));

        const Json opened = call("open_document", {{"path", text}});
        EXPECT_EQ(opened["path"], text);
        EXPECT_EQ(opened["content"], "# Hi");
        EXPECT_EQ(call("read_text_file", {{"path", text}})["path"], text);
        EXPECT_EQ(call("list_recent_paths").at(0), text);
        EXPECT_EQ(call("take_initial_document_path"), (Json{{"kind", "file"}, {"path", text}}));
        EXPECT_EQ(call("resolve_asset", {{"rel", os::path_text(name)}, {"root", at("docs")}}),
                  text);
        EXPECT_EQ(call("list_folder_markdown_files", {{"root", at("docs")}}), Json::array({text}));

        desktop.watched.at(file)();
        EXPECT_EQ(desktop.log.back(), R"(document:changed {"path":")" + text + R"("})");
        std::filesystem::remove(file);
        desktop.log.clear();
    }
}

TEST_F(Documents, ReadingLeavesNoTrace) {
    EXPECT_EQ(call("read_text_file", {{"path", write("a.md")}})["content"], "text");
    EXPECT_EQ(call("list_recent_paths"), Json::array());
    EXPECT_THAT(desktop.watched, IsEmpty());
}

/// A file of that size whose blocks take no room.
std::string sparse(const std::string& path, off_t size) {
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

TEST_F(Documents, AFileTooLargeToShowIsRefusedWithItsSizeUnreadUnlessOnlyItsStartIsAsked) {
    // Letters, since the page's JSON would spell each zero byte in six.
    const std::string limit = write("limit.md", std::string(50 * 1024 * 1024, 'x'));
    const std::string over = sparse(write("over.md", ""), 50 * 1024 * 1024 + 1);
    const std::string huge = sparse(write("huge.md", ""), 3LL * 1024 * 1024 * 1024);
    EXPECT_EQ(call("read_text_file", {{"path", limit}})["content"].get<std::string>().size(),
              50U * 1024 * 1024);
    const std::map<std::string, std::string> refusals{
        {over, "over.md': too large to show (50.0 MB; the limit is 50 MB)"},
        {huge, "huge.md': too large to show (3.0 GB; the limit is 50 MB)"},
    };
    for (const auto& [path, error] : refusals) {
        EXPECT_THAT(error_of("open_document", {{"path", path}}), EndsWith(error));
        EXPECT_THAT(error_of("read_text_file", {{"path", path}}), EndsWith(error));
    }
    Json start = call("read_text_file", {{"path", huge}, {"maxBytes", 3}});
    EXPECT_TRUE(start["lastModified"].is_number_unsigned()) << start;
    start.erase("lastModified");
    EXPECT_EQ(start,
              Json({{"path", huge}, {"content", std::string(3, '\0')}, {"truncated", true}}));
    EXPECT_THAT(call("list_recent_paths"), IsEmpty());

    fs::create_directories(at("local/Ondrel/stdin"));
    fs::rename(huge, at(hand_off_name));
    EXPECT_THAT(error_of("open_stdin_document", {{"path", at(hand_off_name)}}),
                EndsWith("too large to show (3.0 GB; the limit is 50 MB)"));
}

TEST_F(Documents, TheStartOfAFileEndsWhereACharacterBegins) {
    const std::string path = write("a.md", "ab\u00e9\u20ac\U0001F600");
    const std::vector<std::tuple<int, std::string, bool>> cases{
        {0, "", true},
        {2, "ab", true},
        {3, "ab", true},
        {4, "ab\u00e9", true},
        {6, "ab\u00e9", true},
        {7, "ab\u00e9\u20ac", true},
        {10, "ab\u00e9\u20ac", true},
        {11, "ab\u00e9\u20ac\U0001F600", false},
        {1000, "ab\u00e9\u20ac\U0001F600", false},
    };
    for (const auto& [max_bytes, content, truncated] : cases) {
        const Json read = call("read_text_file", {{"path", path}, {"maxBytes", max_bytes}});
        EXPECT_EQ(read["content"], content) << max_bytes;
        EXPECT_EQ(read["truncated"], truncated) << max_bytes;
    }
    EXPECT_FALSE(call("read_text_file", {{"path", path}}).contains("truncated"));
    EXPECT_THAT(error_of("read_text_file", {{"path", write("b.md", "ab\xFF"
                                                                   "cd")},
                                            {"maxBytes", 4}}),
                EndsWith("stream did not contain valid UTF-8"));
    EXPECT_THAT(error_of("read_text_file", {{"path", path}, {"maxBytes", -1}}),
                StartsWith("invalid args `maxBytes` for command `read_text_file`"));
}

TEST_F(Documents, FailuresHaveTheTextsThatThePageKnows) {
    set_modified(write("ancient.md"), {-1, 999'999'999});
    const std::map<std::string, std::string> cases{
        {"none.md", "Could not resolve path 'none.md': No such file or directory (os error 2)"},
        {root, "Could not read file '" + root.native() + "': Is a directory (os error 5)"},
        {write("latin.md", "caf\xE9"),
         "Could not read file '" + at("latin.md") + "': stream did not contain valid UTF-8"},
        {at("ancient.md"), "Invalid modification time"},
    };
    for (const auto& [path, error] : cases)
        EXPECT_EQ(error_of("open_document", {{"path", path}}), error);
}

TEST_F(Documents, AssetsAreConfinedToTheRoot) {
    const std::string inside = write("docs/pics/a.png");
    const std::string outside = write("docs2/a.png");
    fs::create_symlink(outside, at("docs/link.png"));
    // What resolves, and whether what doesn't lies outside rather than nowhere.
    const std::map<std::string, std::pair<Json, bool>> cases{
        {"pics/a.png", {inside, false}},     {"../docs/pics/a.png", {inside, false}},
        {inside, {inside, false}},           {outside, {nullptr, true}},
        {"../docs2/a.png", {nullptr, true}}, {"link.png", {nullptr, true}},
        {"missing.png", {nullptr, false}},   {"../docs2/missing.png", {nullptr, false}}};
    for (const auto& [rel, expected] : cases) {
        const Json arguments{{"rel", rel}, {"root", at("docs")}};
        EXPECT_EQ(call("resolve_asset", arguments), expected.first) << rel;
        EXPECT_EQ(call("lies_outside", arguments), expected.second) << rel;
    }
    EXPECT_EQ(call("resolve_asset", {{"rel", inside}, {"root", ""}}), nullptr);
}

TEST_F(Documents, AFolderListsItsOwnMarkdownFilesByTheirBytes) {
    for (const char* name : {"b.markdown", "Z.MD", "\xFF.md", ".md", "c.mdx", "x.md/inner.md"})
        write(name);
    fs::create_symlink("Z.MD", at("y.md"));
    EXPECT_EQ(call("list_folder_markdown_files", {{"root", root}}),
              (Json{at("Z.MD"), at("b.markdown"), at("\uFFFD\uFE0F\uFE0F.md")}));
}

TEST_F(Documents, OnlyAHandOffFileIsDeletedAfterReading) {
    const std::string ordinary = write("a.md");
    const std::string piped = write(hand_off_name, "piped");
    EXPECT_THAT(error_of("open_stdin_document", {{"path", ordinary}}),
                EndsWith("stdin temp path is outside the expected directory"));
    EXPECT_TRUE(fs::exists(ordinary));

    const Json opened = call("open_stdin_document", {{"path", piped}});
    EXPECT_EQ(opened, (Json{{"id", opened["id"]},
                            {"path", "<stdin>"},
                            {"root", ""},
                            {"content", "piped"},
                            {"lastModified", 0},
                            {"savedScroll", nullptr}}));
    EXPECT_FALSE(fs::exists(piped));
    EXPECT_THAT(error_of("open_stdin_document", {{"path", piped}}),
                StartsWith("Could not resolve path '" + piped + "': "));
    EXPECT_EQ(call("list_recent_paths"), Json::array());
}

TEST_F(Documents, AHandOffFileIsNamedByAUuid) {
    const std::string uuid = Path(write(hand_off_name)).stem();
    const std::map<std::string, bool> cases{{uuid + ".md", true},
                                            {"{" + uuid + "}.md", true},
                                            {"urn:uuid:" + uuid + ".md", true},
                                            {std::string(32, 'A') + ".md", true},
                                            {uuid + ".MD", false},
                                            {"URN:UUID:" + uuid + ".md", false},
                                            {uuid + "0.md", false},
                                            {std::string(32, 'g') + ".md", false}};
    for (const auto& [name, is_accepted] : cases)
        EXPECT_EQ(accept_stdin_temp_path(*stdin_temp_dir() / name), is_accepted) << name;
    EXPECT_FALSE(accept_stdin_temp_path(root / (uuid + ".md")));
}

TEST_F(Documents, TheSweepRemovesHandOffFilesOlderThanADay) {
    const time_t day_ago = std::time(nullptr) - 86'400;
    set_modified(write("old"), {day_ago - 60, 0});
    set_modified(write("young"), {day_ago + 600, 0});
    set_modified(Path(write("folder/inner")).parent_path(), {day_ago - 60, 0});
    clean_stale_stdin_files(root);
    EXPECT_FALSE(fs::exists(at("old")));
    EXPECT_TRUE(fs::exists(at("young")));
    EXPECT_TRUE(fs::exists(at("folder/inner")));
}

TEST_F(Documents, TheInitialRequestIsTakenOnceThenTheLastFileServes) {
    state.initial.exchange(OpenRequest{OpenRequestKind::Folder, "/docs"});
    call("open_document", {{"path", write("a.md")}});
    EXPECT_EQ(call("take_initial_document_path"), (Json{{"kind", "folder"}, {"path", "/docs"}}));
    EXPECT_EQ(call("take_initial_document_path"), (Json{{"kind", "file"}, {"path", at("a.md")}}));
    fs::remove(at("a.md"));
    EXPECT_EQ(call("take_initial_document_path"), nullptr);
}

TEST_F(Documents, OnlyWebAndMailLinksLeaveTheViewer) {
    for (const std::string url : {"file:///etc/passwd", " https://a", "http:a", "a.md"})
        EXPECT_EQ(error_of("open_external", {{"url", url}}),
                  "Blocked unsupported URL scheme: " + url);
    call("open_external", {{"url", "HTTPS://a/B"}});
    call("open_external", {{"url", "mailto:a@b"}});
    EXPECT_THAT(error_of("open_containing_folder", {{"path", at("gone")}}),
                EndsWith("(os error 2)"));
    EXPECT_THAT(desktop.log, ElementsAre("open HTTPS://a/B", "open mailto:a@b"));
}

} // namespace
} // namespace ondrel
