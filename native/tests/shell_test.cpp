#include <sys/stat.h>
#include <unistd.h>

#include "host.h"
#include "shell/assets.h"
#include "shell/event_queue.h"
#include "shell/window_state.h"

namespace ondrel::shell {
namespace {

using namespace testing;
using Shell = Host;

TEST_F(Shell, ServesEmbeddedAssetsAndFallsBackToTheMainPage) {
    const std::vector<Asset> assets{
        {"/assets/a b.js", "script"}, {"/index.html", "main"}, {"/print.html", "print"}};
    const std::map<std::string, std::string> cases{{"/assets/a%20b.js?x", "script"},
                                                   {"/print/", "print"},
                                                   {"/", "main"},
                                                   {"/nothing", "main"}};
    for (const auto& [path, bytes] : cases)
        EXPECT_EQ(serve_asset(assets, path).bytes(), bytes) << path;
    EXPECT_THAT(serve_asset(assets, "/assets/a b.js").content_type, StartsWith("text/javascript"));
}

TEST_F(Shell, FillsTheMainPageTheFirstTimeOnly) {
    const std::vector<Asset> assets{{"/index.html", "main"}, {"/print.html", "print"}};
    int fillings = 0;
    PageServer server(assets, "index.html", [&](std::string_view page) {
        ++fillings;
        return std::string(page) + " filled";
    });
    EXPECT_EQ(server.serve("/print.html").bytes(), "print");
    EXPECT_EQ(server.serve("/index.html?x").bytes(), "main filled");
    EXPECT_EQ(server.serve("/index.html").bytes(), "main");
    EXPECT_EQ(server.serve("/").bytes(), "main");
    EXPECT_EQ(fillings, 1);
}

TEST_F(Shell, ServesLocalFilesAsImagesOrPlainBytesOnly) {
    write("100% é.PNG", "pixels");
    const AssetResponse image = serve_asset({}, "/file/" + at("100%25%20%C3%A9.PNG"));
    EXPECT_EQ(image.bytes(), "pixels");
    EXPECT_EQ(image.content_type, "image/png");
    EXPECT_EQ(serve_asset({}, "/file/" + write("a.html")).content_type, "application/octet-stream");
    for (const std::string& path :
         {at("missing"), at("a.html%00"), at(""), std::string("/dev/zero")})
        EXPECT_EQ(serve_asset({}, "/file/" + path).status, 404) << path;
}

TEST_F(Shell, ALocalFileTooLargeToShowIsAnsweredWithWordsUnread) {
    const auto sized = [&](const std::string& name, off_t size) {
        const std::string path = write(name, "");
        EXPECT_EQ(::truncate(path.c_str(), size), 0);
        return path;
    };
    const auto limit = open_local_file(sized("limit.png", 64 << 20));
    ASSERT_TRUE(std::holds_alternative<LocalFile>(limit));
    EXPECT_EQ(std::get<LocalFile>(limit).size, 64U << 20U);
    EXPECT_EQ(std::get<LocalFile>(limit).content_type, "image/png");

    const std::map<off_t, std::string> refusals{
        {(64 << 20) + 1, "Image too large to show (64.0 MB; the limit is 64 MB)"},
        {3LL << 30, "Image too large to show (3.0 GB; the limit is 64 MB)"},
    };
    for (const auto& [size, words] : refusals) {
        const std::string path = sized("huge.png", size);
        for (const AssetResponse& refusal :
             {std::get<AssetResponse>(open_local_file(path)), serve_asset({}, "/file/" + path)}) {
            EXPECT_EQ(refusal.status, 413);
            EXPECT_EQ(refusal.content_type, "image/svg+xml");
            EXPECT_THAT(refusal.bytes(), HasSubstr(">" + words + "</text></svg>"));
        }
    }
    ASSERT_EQ(::mkfifo(at("pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(std::get<AssetResponse>(open_local_file(at("pipe.png"))).status, 404);
}

TEST_F(Shell, OnlyTheMainWindowMaySetFullscreen) {
    window.name = "ondrel-pdf-export";
    EXPECT_EQ(call("shell:version"), "2.5.2");
    EXPECT_EQ(call("list_recent_paths"), Json::array());
    EXPECT_THAT(error_of("shell:set_fullscreen", {{"fullscreen", true}}), HasSubstr("not allowed"));
    EXPECT_EQ(call("shell:is_fullscreen"), false);

    window.name = "main";
    call("shell:set_fullscreen", {{"fullscreen", true}});
    EXPECT_EQ(call("shell:is_fullscreen"), true);
}

TEST_F(Shell, HoldsEventsInOrderUntilThePageListens) {
    std::string delivered;
    EventQueue events([&](auto&, auto& payload) { delivered += payload; });
    events.emit("open", "1");
    events.emit("other", "x");
    events.emit("open", "2");
    EXPECT_EQ(delivered, "");
    events.listen("open");
    events.emit("open", "3");
    events.forget_listeners();
    events.emit("open", "4");
    EXPECT_EQ(delivered, "123");
    events.listen("open");
    EXPECT_EQ(delivered, "1234");
}

TEST_F(Shell, WindowStateSurvivesUnlessItsFileIsDamaged) {
    const WindowState saved{.width = 900, .height = 700, .x = -5, .y = 40, .maximized = true};
    save_window_state(at("new/state"), "main", saved);
    EXPECT_EQ(load_window_state(at("new/state"), "main"), saved);

    const std::string text = read("new/state");
    for (std::size_t size = 0; size < text.size(); ++size)
        EXPECT_FALSE(load_window_state(write("cut", text.substr(0, size)), "main"));
    save_window_state(at("absurd"), "main", {.width = 1'000'000, .height = 1});
    EXPECT_FALSE(load_window_state(at("absurd"), "main"));
    for (const std::string_view x : {"3.3e124", "-3.3e124", "2147483648", "1e999", "\"1\""}) {
        write("far", R"({"main":{"width":900,"height":700,"x":)" + std::string(x) +
                         R"(,"y":0,"maximized":false,"visible":true,"decorated":true,)"
                         R"("fullscreen":false}})");
        EXPECT_FALSE(load_window_state(at("far"), "main")) << x;
    }
}

} // namespace
} // namespace ondrel::shell
