#include "commands/export/web_image.h"
#include "host.h"
#include "os/encoding.h"

namespace ondrel {
namespace {

using namespace testing;
using namespace std::string_view_literals;
using WebImage = Host;

const std::string png = "\x89PNG\r\n\x1a\n pixels";
const std::string svg = "\xef\xbb\xbf <svg xmlns='http://www.w3.org/2000/svg'/>";

shell::WebResponse answer(unsigned status, std::string type, std::string body = "",
                          std::string location = "") {
    return {status, status == 404 ? "Not Found" : "OK", std::move(type), std::move(location),
            std::move(body)};
}

TEST_F(WebImage, ComesAsADataUrlOrWithTheReasonWhyNot) {
    desktop.web = {
        {"http://a/p.png", answer(200, "image/png", png)},
        {"https://a/badge", answer(200, "application/octet-stream", svg)},
        {"http://a/moved", answer(301, "", "", "http://a/p.png")},
        {"http://a/gone.png", answer(404, "text/html", "<p>gone")},
        {"http://a/login", answer(200, "text/html", "<html>")},
        {"http://a/empty", answer(200, "", "")},
        {"http://a/empty.png", answer(200, "image/png", "")},
        {"http://a/notes", answer(200, "text/plain", svg)},
        {"http://a/away", answer(302, "", "", "file:///etc/passwd")},
        {"http://a/loop", answer(307, "", "", "http://a/loop")},
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        {"http://a/p.png", "data:image/png;base64," + os::base64_encode(png)},
        {"https://a/badge", "data:image/svg+xml;base64," + os::base64_encode(svg)},
        {"http://a/moved", "data:image/png;base64," + os::base64_encode(png)},
    };
    for (const auto& [url, data] : cases)
        EXPECT_EQ(call("fetch_web_image", {{"url", url}}), data) << url;

    const std::vector<std::pair<std::string, std::string>> failures{
        {"http://a/gone.png", "HTTP 404 Not Found"},
        {"http://a/login", "not an image (text/html)"},
        {"http://a/empty", "the answer was empty"},
        {"http://a/empty.png", "the answer was empty"},
        {"http://a/notes", "not an image (text/plain)"},
        {"http://down/", "Could not connect"},
        {"file:///etc/passwd", "not a web address"},
        {"ondrel://app/file/%2Fetc%2Fpasswd", "not a web address"},
        {"http://a/away", "sent on to file:///etc/passwd, which is not a web address"},
        {"http://a/loop", "sent on too many times"},
    };
    desktop.log.clear();
    for (const auto& [url, reason] : failures)
        EXPECT_EQ(error_of("fetch_web_image", {{"url", url}}), reason) << url;
    EXPECT_THAT(desktop.log, Not(Contains(HasSubstr("fetch file:"))));
    EXPECT_EQ(std::ranges::count(desktop.log, "fetch http://a/loop"), 6);
}

TEST_F(WebImage, AFewAreFetchedAtOnceAndTheRestWait) {
    desktop.web = {{"http://a/p.png", answer(200, "image/png", png)}};
    desktop.held_tasks.emplace();
    std::vector<shell::OneShot<std::string>> replies;
    for (int image = 0; image < 50; ++image)
        replies.push_back(start(message("fetch_web_image", {{"url", "http://a/p.png"}})));
    const auto held = std::exchange(desktop.held_tasks, std::nullopt).value();
    EXPECT_THAT(held, SizeIs(web_fetches_at_once));
    for (const auto& task : held)
        desktop.tasks.spawn(task);
    for (const auto& reply : replies)
        EXPECT_THAT(await(reply)["value"], StartsWith("data:image/png;base64,"));
    EXPECT_THAT(desktop.log, SizeIs(50));
}

TEST(ImageType, TrustsTheServerAndTheBytesOnlyWhenItNamesNoTypeOrJustBytes) {
    const std::vector<std::tuple<std::string_view, std::string_view, std::optional<std::string>>>
        cases{
            {"image/avif", "", "image/avif"},
            {"", "\xff\xd8\xff\xe0", "image/jpeg"},
            {"application/octet-stream", "GIF89a", "image/gif"},
            {"text/plain", "GIF89a", std::nullopt},
            {"text/plain", svg, std::nullopt},
            {"", svg, "image/svg+xml"},
            {"", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
            {"", "RIFF\x10\0\0\0WAVEfmt "sv, std::nullopt},
            {"", "RIFF"sv, std::nullopt},
            {"", "<?xml version='1.0'?>\n<svg/>", "image/svg+xml"},
            {"", "<?xml version='1.0'?>\n<feed/>", std::nullopt},
            {"text/html", "<!doctype html>", std::nullopt},
        };
    for (const auto& [type, bytes, expected] : cases)
        EXPECT_EQ(image_type(type, bytes), expected) << type << " " << bytes;
}

} // namespace
} // namespace ondrel
