#include "commands/export/web_image.h"

#include <array>
#include <utility>

#include <fmt/core.h>

#include "os/encoding.h"
#include "os/text.h"

namespace ondrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto time_limit = std::chrono::seconds(10);
constexpr std::size_t largest_image = std::size_t{20} * 1'048'576;
constexpr int most_redirects = 5;

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> signatures{{
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"\xff\xd8\xff", "image/jpeg"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"BM", "image/bmp"},
    {"RIFF", "image/webp"},
}};

bool is_web_address(std::string_view url) {
    const std::string start = os::ascii_lower(url.substr(0, 8));
    return start.starts_with("http://") || start.starts_with("https://");
}

bool looks_like_svg(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, 4096);
    const auto first = start.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    return first != std::string_view::npos && (start.substr(first).starts_with("<svg") ||
                                               (start.substr(first).starts_with("<?xml") &&
                                                start.find("<svg") != std::string_view::npos));
}

bool is_redirect(unsigned status) {
    return status >= 300 && status < 400;
}

} // namespace

std::optional<std::string> image_type(std::string_view content_type, std::string_view bytes) {
    const std::string named = os::ascii_lower(content_type);
    if (named.starts_with("image/"))
        return std::string(content_type);
    if (!named.empty() && named != "application/octet-stream")
        return std::nullopt;
    for (const auto& [signature, type] : signatures) {
        if (bytes.starts_with(signature) &&
            (type != "image/webp" || (bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP")))
            return std::string(type);
    }
    return looks_like_svg(bytes) ? std::optional<std::string>("image/svg+xml") : std::nullopt;
}

namespace {

/// The data URL of an answer that is no redirect.
Result<std::string> image_of(const shell::WebResponse& response) {
    if (response.status < 200 || response.status > 299)
        return fail(fmt::format("HTTP {} {}", response.status, response.reason));
    if (response.body.empty())
        return fail("the answer was empty");
    const auto type = image_type(response.content_type, response.body);
    if (!type)
        return fail(response.content_type.empty()
                        ? "not an image"
                        : fmt::format("not an image ({})", response.content_type));
    return fmt::format("data:{};base64,{}", *type, os::base64_encode(response.body));
}

} // namespace

Result<std::string> fetch_web_image(shell::Desktop& app, const std::string& url) {
    const auto deadline = Clock::now() + time_limit;
    std::string address = url;
    for (int redirects = 0;; ++redirects) {
        if (!is_web_address(address))
            return fail(redirects == 0
                            ? "not a web address"
                            : fmt::format("sent on to {}, which is not a web address", address));
        auto response = app.fetch_web(address, deadline, largest_image);
        // The host gives up only once the deadline has passed.
        if (!response && Clock::now() >= deadline)
            return fail(fmt::format("no answer within {} s", time_limit.count()));
        if (!response)
            return fail(response.error());
        if (is_redirect(response->status) && !response->location.empty()) {
            if (redirects == most_redirects)
                return fail("sent on too many times");
            address = std::move(response->location);
            continue;
        }
        return image_of(*response);
    }
}

} // namespace ondrel
