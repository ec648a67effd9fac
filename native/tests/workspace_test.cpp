#include <sys/stat.h>

#include "commands/workspace/search.h"
#include "host.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct Workspace : Host {
    WorkspaceSearchResult search(const std::string& query, std::size_t limit = 0) {
        return search_workspace(root, query, limit).value();
    }

    std::vector<std::string> places(const std::string& query) {
        std::vector<std::string> found;
        for (const SearchMatch& match : search(query).matches)
            found.push_back(match.relative + ":" + std::to_string(match.line_number));
        return found;
    }

    void write_tangle() {
        for (const char* name : {"a-b.md", "a/z.Mdx", "B.MD", "builds/c.md", "Node_Modules/d.md",
                                 ".git/e.md", "f.txt", "back\\slash.md"})
            write(name, "note");
        for (const char* skipped : {"dist", "build", "Vendor", "target"})
            write(Path(skipped) / "g.md", "note");
        fs::create_directory_symlink(root, at("loop"));
        fs::create_symlink("B.MD", at("link.md"));
        ::mkfifo(at("pipe.md").c_str(), 0600);
    }
};

TEST_F(Workspace, SearchWalksMarkdownFilesInPathOrder) {
    write_tangle();
    EXPECT_THAT(places("note"), ElementsAre("B.MD:1", "a/z.Mdx:1", "a-b.md:1", "back\\slash.md:1",
                                            "builds/c.md:1"));
}

TEST_F(Workspace, ListingShowsWhatSearchWalks) {
    write_tangle();
    std::map<std::string, bool> listed;
    for (const Json& entry : call("list_directory_entries", {{"path", root}}))
        listed[entry["name"]] = entry["isDirectory"];
    EXPECT_THAT(listed, ElementsAre(Pair("B.MD", false), Pair("a", true), Pair("a-b.md", false),
                                    Pair("back\\slash.md", false), Pair("builds", true)));
    EXPECT_EQ(call("path_is_directory", {{"path", at("loop")}}), true);
    EXPECT_THAT(error_of("list_directory_entries", {{"path", at("B.MD")}}),
                StartsWith("Could not read file"));
}

TEST_F(Workspace, SearchMatchesEachLineOnceFoldingAsciiOnly) {
    write("a.md", "NOTE note\r\n\né\nlast nOtE\r");
    EXPECT_THAT(places(" \u00A0Note "), ElementsAre("a.md:1", "a.md:4"));
    EXPECT_EQ(search("note").matches[0].preview, "NOTE note");
    EXPECT_EQ(search("note").matches[1].preview, "last nOtE\r");
    EXPECT_THAT(places("É"), IsEmpty());
    EXPECT_THAT(places("é\nlast"), IsEmpty());
}

TEST_F(Workspace, SearchIsTruncatedOnlyWhenSomethingWasLeft) {
    write("a.md", "x\nx\n");
    EXPECT_FALSE(search("x", 2).truncated);
    EXPECT_TRUE(search("x", 1).truncated);
    write("b.md", "");
    EXPECT_TRUE(search("x", 2).truncated);
}

TEST_F(Workspace, SearchSkipsLargeAndBinaryFiles) {
    write("fits.md", std::string(2'097'152, 'x'));
    write("large.md", std::string(2'097'153, 'x'));
    write("latin.md", "x\xE9");
    EXPECT_EQ(call("search_workspace", {{"root", root}, {"query", "y"}, {"limit", 0}}).dump(),
              R"({"matches":[],"filesScanned":1,"filesSkippedTooLarge":1,"truncated":false})");
    EXPECT_TRUE(search_workspace(at("missing"), " ", 0));
    EXPECT_EQ(search_workspace(at("fits.md"), "x", 0).error().message, "not a directory");
}

TEST_F(Workspace, ALongLineIsPreviewedAroundItsMatchInWholeCharacters) {
    const std::string near(199, 'a');
    const std::string far(300, 'b');
    const std::map<std::string, std::string> cases{
        {far + "é" + near + "KEY" + near + "é" + far, "…é" + near + "KEY" + near + "é…"},
        {"KEY" + near + "a" + far, "KEY" + near + "a…"},
        {std::string(397, 'c') + "KEY", std::string(397, 'c') + "KEY"},
    };
    for (const auto& [line, preview] : cases) {
        write("a.md", "first\n" + line);
        EXPECT_EQ(search("key").matches.at(0).preview, preview);
    }
}

TEST_F(Workspace, PathsAreVerifiedInsideTheRoot) {
    write("docs/src/a.md");
    write("other/x.md");
    EXPECT_EQ(call("verify_paths",
                   {{"root", at("docs")},
                    {"candidates", {"src/a.md", "src/b.md", "../other/x.md", "src/a.md"}}})
                  .dump(),
              R"({"../other/x.md":false,"src/a.md":true,"src/b.md":false})");
}

} // namespace
} // namespace ondrel
