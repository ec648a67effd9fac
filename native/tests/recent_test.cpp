#include "commands/recent/recent.h"
#include "sandbox.h"

namespace ondrel {
namespace {

using namespace testing;
using Entries = std::vector<RecentEntry>;
using RecentFiles = Sandbox;

TEST_F(RecentFiles, AreReadInEveryFormKeepingTheEntriesThatAreWhole) {
    const std::map<std::string, Entries> cases{
        {R"([{"path": "a", "scroll": 2.5, "more": {"path": 1}}, {"path": "b"}])",
         {{"a", 2.5}, {"b"}}},
        {R"([["a", 3], ["b"]] )", {{"a", 3}, {"b"}}},
        {R"(["a", "b"])", {{"a"}, {"b"}}},
        {R"(["a", {"path": "b"}])", {{"a"}, {"b"}}},
        {R"([{"path": "a"}, {"scroll": 1}])", {{"a"}}},
        {R"([{"path": "a", "path": "b"}, {"path": "c"}, 7, null, ["d", "1"], {"path": "e"}])",
         {{"c"}, {"e"}}},
        {R"([{"path": "a", "scroll": "1"}])", {}},
        {R"([{"path": "a", "path": "b"}])", {}},
        {R"([["a", 1, 2]])", {}},
        {R"(["a"] x)", {}},
        {"\uFEFF[\"a\"]", {}},
        {R"([{"path": "a)", {}},
        {R"({"a": 1, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7, "h": 8, "i": 9, "j": 0, "k": 1})",
         {}},
        {R"({"a": "b", "c": ["d"], "e": {"path": "f"}})", {}},
    };
    for (const auto& [text, entries] : cases)
        EXPECT_EQ(parse_recents(text), entries) << text;
}

TEST_F(RecentFiles, AreCutToTheTenShownWhenRead) {
    std::string list = R"([{"path": "damaged", "scroll": "1"})";
    for (int index = 0; index < 100'000; ++index)
        list += R"(,{"path":")" + std::to_string(index) + R"(","scroll":)" + std::to_string(index) +
                "}";
    const Recents recents(write("recent.json", list + "]"));
    const Entries first{{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
                        {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}, {"9", 9}};
    EXPECT_EQ(recents.entries.copy(), first);
    EXPECT_EQ(parse_recents(read("recent.json")), first);
    EXPECT_EQ(read_recent_list(read("recent.json")).was_cut, false);
}

TEST_F(RecentFiles, KeepTheTenLatestWithTheirScroll) {
    Recents recents(root / "new" / "recent.json");
    for (char name = 'a'; name <= 'k'; ++name)
        add_recent(recents, {name});
    save_scroll(recents, "c", 7);
    save_scroll(recents, "a", 9);
    add_recent(recents, "c");

    EXPECT_THAT(read("new/recent.json"), StartsWith(R"([{"path":"c","scroll":7.0},{"path":"k",)"));
    EXPECT_THAT(list_recent_paths(Recents(recents.file)),
                ElementsAre("c", "k", "j", "i", "h", "g", "f", "e", "d", "b"));
}

TEST_F(RecentFiles, APathTwiceInTheFileIsServedByItsFirstEntry) {
    Recents recents(write("recent.json", R"([["/a", 1], ["/b", 2], ["/a", 3]])"));
    EXPECT_EQ(recent_scroll_for(recents, "/a"), 1);
    save_scroll(recents, "/A", 8);
    save_scroll(recents, "/a", 5);
    EXPECT_EQ(recents.entries.copy(), (Entries{{"/a", 5}, {"/b", 2}, {"/a", 3}}));
    add_recent(recents, "/a");
    EXPECT_EQ(load_recents(at("recent.json")), (Entries{{"/a", 5}, {"/b", 2}}));
}

TEST_F(RecentFiles, AreReplacedRatherThanRewritten) {
    Recents recents(write("recent.json", R"(["a"])"));
    std::filesystem::create_hard_link(at("recent.json"), at("before"));
    add_recent(recents, "b");
    EXPECT_EQ(read("before"), R"(["a"])");
    EXPECT_THAT(load_recents(at("recent.json")), SizeIs(2));
}

TEST_F(RecentFiles, LiveOnInMemoryWhenTheyCannotBeSaved) {
    Recents recents(Path(write("not a folder")) / "recent.json");
    add_recent(recents, "a");
    EXPECT_THAT(list_recent_paths(recents), ElementsAre("a"));
}

} // namespace
} // namespace ondrel
