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
