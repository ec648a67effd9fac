#include <fmt/core.h>

#include "commands/rendering/opening.h"
#include "commands/rendering/stored_rendering.h"
#include "sandbox.h"
#include "shell/window_state.h"

namespace ondrel {
namespace {

using namespace testing;

class StoredRenderings : public Sandbox {
protected:
    Recents recents{root / "recent.json", root / "renderings"};

    StoredRendering rendering_of(const std::string& path, std::string html = "<p>a</p>") const {
        return {path, "", "look", "layout", read(path), std::move(html), "digest"};
    }
};

TEST_F(StoredRenderings, AreShownOnlyForTheBytesAndTheBuildTheyWereMadeFrom) {
    const std::string document = write("a.md", "# A");
    add_recent(recents, document);
    store_rendering(recents, "build 1", rendering_of(document));
    const Path folder = *recents.renderings;
    EXPECT_THAT(load_rendering(folder, document, "build 1"),
                Optional(AllOf(Field(&StoredRendering::html, "<p>a</p>"),
                               Field(&StoredRendering::digest, "digest"))));
    EXPECT_EQ(load_rendering(folder, document, "build 2"), std::nullopt);

    write("a.md", "# B");
    EXPECT_EQ(load_rendering(folder, document, "build 1"), std::nullopt);
    write("a.md", "# A");
    const std::string stored = read(rendering_file(folder, document));
    for (const std::string& damaged :
         {stored.substr(0, stored.size() - 1), stored + "x", stored.substr(1), std::string()}) {
        write(rendering_file(folder, document), damaged);
        EXPECT_EQ(load_rendering(folder, document, "build 1"), std::nullopt) << damaged;
    }
}

TEST_F(StoredRenderings, GoWithTheirRecentEntries) {
    const std::string first = write("first.md");
    const std::string elsewhere = write("elsewhere.md");
    store_rendering(recents, "", rendering_of(first));
    EXPECT_FALSE(std::filesystem::exists(*recents.renderings));

    add_recent(recents, first);
    store_rendering(recents, "", rendering_of(first));
    const Path folder = *recents.renderings;
    EXPECT_TRUE(std::filesystem::exists(rendering_file(folder, first)));
    for (int other = 0; other < 9; ++other)
        add_recent(recents, write(fmt::format("{}.md", other)));
    EXPECT_TRUE(std::filesystem::exists(rendering_file(folder, first)));
    add_recent(recents, write("last.md"));
    EXPECT_FALSE(std::filesystem::exists(rendering_file(folder, first)));

    add_recent(recents, elsewhere);
    store_rendering(recents, "", rendering_of(elsewhere));
    write(rendering_file(folder, "/gone.md"), "a rendering of a document no longer listed");
    prune_renderings(folder, list_recent_paths(recents));
    EXPECT_THAT(os::list_folder(folder).value(),
                ElementsAre(Field(&os::FolderEntry::name,
                                  rendering_file(folder, elsewhere).filename().string())));
}

TEST_F(StoredRenderings, ShowTheBlocksInViewBetweenSpacersAsTallAsTheRest) {
    // Forty blocks of 100 px with margins of 10 px, an article that starts 32 px down the pane,
    // and a window 300 px high.
    std::string boxes;
    std::string blocks;
    for (int block = 0; block < 40; ++block) {
        boxes += fmt::format("{}[{},{},10,10.5]", block ? "," : "", block * 110, block * 110 + 100);
        blocks += fmt::format(R"({}"<p>{}</p>")", block ? "," : "", block);
    }
    const auto layout =
        fmt::format(R"({{"offset":32,"end":4390,"height":300,"boxes":[{}]}})", boxes);
    const StoredRendering rendering{"", "", "", layout, "", fmt::format("[{}]", blocks), ""};
    const auto spacer = [](double height, double margin) {
        return fmt::format(R"(<div style="height: {}px; margin-bottom: {}px"></div>)", height,
                           margin);
    };

    EXPECT_EQ(article_near(rendering, 0),
              "<p>0</p><p>1</p><p>2</p><p>3</p><p>4</p><p>5</p>" + spacer(4390 - 650 - 10.5, 10.5));
    // The view is 2200 to 2500 px down the article; blocks 17 to 25 reach into a screen around it.
    EXPECT_EQ(article_near(rendering, 2232), spacer(17 * 110 - 10, 0) +
                                                 "<p>17</p><p>18</p><p>19</p><p>20</p><p>21</p>"
                                                 "<p>22</p><p>23</p><p>24</p><p>25</p>" +
                                                 spacer(4390 - 2850 - 10.5, 10.5));
    EXPECT_THAT(article_near(rendering, 1e7), Optional(StartsWith(spacer(3730, 0) + "<p>34</p>")));
    EXPECT_THAT(article_near(rendering, 1e7), Optional(EndsWith("<p>39</p>")));
    for (const char* damaged : {R"({"offset":32})", "[]"})
        EXPECT_EQ(article_near({"", "", "", damaged, "", rendering.html, ""}, 0), std::nullopt);
    EXPECT_EQ(article_near({"", "", "", layout, "", R"(["<p>0</p>"])", ""}, 0), std::nullopt);
}

TEST_F(StoredRenderings, AndTheAppsOtherFilesReplaceALinkPutInTheirPlace) {
    const std::string document = write("a.md", "# A");
    add_recent(recents, document);
    const Path stored = rendering_file(*recents.renderings, document);
    const std::vector<std::tuple<Path, std::function<void()>, std::string>> writers{
        {stored, [&] { store_rendering(recents, "", rendering_of(document)); }, "<p>a</p>"},
        {root / "recent.json", [&] { add_recent(recents, "/b.md"); }, "/b.md"},
        {root / "window-state.json",
         [&] { shell::save_window_state(root / "window-state.json", "main", {.width = 900}); },
         "900"},
    };
    const std::string victim = write("victim.txt", "the user's own");
    for (const auto& [file, save, content] : writers) {
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
        std::filesystem::create_symlink(victim, file);
        save();
        EXPECT_FALSE(std::filesystem::is_symlink(file)) << file;
        EXPECT_THAT(os::read_file(file).value_or(""), HasSubstr(content)) << file;
    }
    EXPECT_EQ(read("victim.txt"), "the user's own");
}

TEST_F(StoredRenderings, AreCachedWhereTheUserKeepsCaches) {
    set_variable("XDG_CACHE_HOME", "relative");
    set_variable("HOME", root / "home");
    EXPECT_EQ(renderings_folder("app"), root / "home" / ".cache" / "app" / "renderings");
    set_variable("XDG_CACHE_HOME", root / "cache");
    EXPECT_EQ(renderings_folder("app"), root / "cache" / "app" / "renderings");
}

TEST_F(StoredRenderings, FillTheMainPagesPrimaryPaneOnly) {
    const std::string page = R"(<div id="content" data-pane="primary" tabindex="-1"></div>)";
    const Opening opening{"/a.md", "look", "{}", "<p>a</p>", 12, ""};
    EXPECT_EQ(fill_page(page, opening),
              R"(<div id="content" data-pane="primary" tabindex="-1">)"
              R"(<script type="application/json" id="stored-rendering">)"
              R"({"path":"/a.md","look":"look","layout":"{}","article":"\u003cp>a\u003c/p>",)"
              R"("scroll":12.0,"digest":""}</script></div>)");
    // Nothing of the rendering is markup until the page has sanitised it.
    const std::string filled = fill_page(page, Opening{"</script>", "", "", "<script>", 0, ""});
    EXPECT_THAT(filled, HasSubstr(R"("path":"\u003c/script>")"));
    EXPECT_THAT(filled, HasSubstr(R"("article":"\u003cscript>")"));
    EXPECT_EQ(filled.find("<script>"), std::string::npos);
    EXPECT_EQ(fill_page("<p>print</p>", opening), "<p>print</p>");
    EXPECT_EQ(fill_page(page, std::nullopt), page);
}

TEST(FontFamilies, GoIntoTheHeadOfAPageThatHasOne) {
    const std::vector<std::string> families{"DejaVu Sans", "</script>"};
    EXPECT_EQ(with_font_families("<head><title>t</title></head><body>", families),
              R"(<head><title>t</title><script type="application/json" id="font-families">)"
              R"(["DejaVu Sans","\u003c/script>"]</script></head><body>)");
    EXPECT_EQ(with_font_families("<p>print</p>", families), "<p>print</p>");
    EXPECT_EQ(with_font_families("<head></head>", {}), "<head></head>");
}

} // namespace
} // namespace ondrel
