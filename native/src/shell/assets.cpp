#include "shell/assets.h"

#include <algorithm>
#include <map>

#include <fmt/core.h>

#include "os/encoding.h"
#include "os/file.h"
#include "os/text.h"

namespace ondrel::shell {
namespace {

constexpr std::string_view file_prefix = "/file/";
constexpr std::string_view unknown_type = "application/octet-stream";

std::string_view content_type_of(const Path& path) {
    static const std::map<std::string, std::string_view> types{
        {"avif", "image/avif"},
        {"bmp", "image/bmp"},
        {"css", "text/css; charset=utf-8"},
        {"gif", "image/gif"},
        {"html", "text/html; charset=utf-8"},
        {"ico", "image/x-icon"},
        {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},
        {"js", "text/javascript; charset=utf-8"},
        {"png", "image/png"},
        {"svg", "image/svg+xml"},
        {"ttf", "font/ttf"},
        {"webp", "image/webp"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
    };
    const auto type = types.find(os::lower_extension(path));
    return type == types.end() ? unknown_type : type->second;
}

AssetResponse not_found() {
    return {404, "text/plain", std::string_view("Not found")};
}

std::string_view without_query_or_fragment(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

// Local files share the page's origin, so none may pass for a page, a script or a stylesheet.
std::string_view local_type_of(const Path& path) {
    const std::string_view type = content_type_of(path);
    return type.starts_with("image/") ? type : unknown_type;
}

AssetResponse serve_file(const Path& path) {
    auto opened = open_local_file(path);
    if (auto* refusal = std::get_if<AssetResponse>(&opened))
        return std::move(*refusal);
    auto& file = std::get<LocalFile>(opened);
    auto bytes = os::read_all({std::move(file.file), file.size});
    if (!bytes)
        return not_found();
    return {200, file.content_type, std::move(*bytes)};
}

AssetResponse serve_embedded(AssetTable assets, std::string key) {
    if (key.ends_with('/'))
        key.pop_back();
    for (const std::string& candidate :
         {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (const Asset* asset = find_asset(assets, candidate))
            return {200, content_type_of(candidate), asset->bytes};
    }
    return not_found();
}

} // namespace

std::variant<LocalFile, AssetResponse> open_local_file(const Path& path) {
    if (!path.is_absolute())
        return not_found();
    auto opened = os::open_regular_file(path);
    if (!opened)
        return not_found();
    if (opened->size > largest_local_file)
        return too_large_image(opened->size);
    return LocalFile{std::move(opened->descriptor), opened->size, local_type_of(path)};
}

AssetResponse too_large_image(std::uint64_t size) {
    const std::string words = fmt::format("Image too large to show ({}; the limit is {} MB)",
                                          os::size_text(size), largest_local_file >> 20U);
    // The window shows the words, grey on nothing to read on every theme; an export, which looks
    // at the status, names the image that it can't have.
    return {413, "image/svg+xml",
            fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="440" height="56">)"
                        R"(<rect x="0.5" y="0.5" width="439" height="55" rx="6" fill="none" )"
                        R"(stroke="#8a8a8a" stroke-dasharray="4 3"/>)"
                        R"(<text x="220" y="33" text-anchor="middle" font-family="sans-serif" )"
                        R"(font-size="14" fill="#8a8a8a">{}</text></svg>)",
                        words)};
}

std::optional<Path> requested_file(std::string_view url_path) {
    url_path = without_query_or_fragment(url_path);
    if (!url_path.starts_with(file_prefix))
        return std::nullopt;
    return os::text_path(os::percent_decode(url_path.substr(file_prefix.size())));
}

std::vector<AssetHeader> answer_headers(std::string_view url_path, std::string_view content_type) {
    // Without the header too, `fetch` sees no type, and a saved page would embed images untyped.
    std::vector<AssetHeader> headers{{"Content-Type", content_type}};
    if (without_query_or_fragment(url_path).starts_with(file_prefix)) {
        // A script or a stylesheet must have its own type then, which no local file is given; an
        // SVG opened as a document of its own runs nothing and reaches nothing.
        headers.push_back({"X-Content-Type-Options", "nosniff"});
        headers.push_back(
            {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; sandbox"});
    }
    return headers;
}

std::string_view AssetResponse::bytes() const {
    return std::visit([](const auto& held) { return std::string_view(held); }, body);
}

const Asset* find_asset(AssetTable assets, std::string_view key) {
    const auto found = std::ranges::lower_bound(assets, key, {}, &Asset::key);
    return found != assets.end() && found->key == key ? &*found : nullptr;
}

AssetResponse serve_asset(AssetTable assets, std::string_view url_path) {
    if (const auto file = requested_file(url_path))
        return serve_file(*file);
    return serve_embedded(assets, os::percent_decode(without_query_or_fragment(url_path)));
}

PageServer::PageServer(AssetTable assets, std::string_view main_page, PageFiller filler)
    : m_assets(assets), m_main_page(fmt::format("/{}", main_page)), m_filler(std::move(filler)) {}

AssetResponse PageServer::serve(std::string_view url_path) {
    AssetResponse response = serve_asset(m_assets, url_path);
    const std::string_view path = without_query_or_fragment(url_path);
    if (m_filler && response.status == 200 && (path == m_main_page || path == "/")) {
        std::call_once(m_filled, [&] {
            response.body = m_filler(response.bytes());
            m_filler = nullptr;
        });
    }
    return response;
}

bool is_same_page(std::string_view url, std::string_view page_url) {
    return without_query_or_fragment(url) == page_url;
}

} // namespace ondrel::shell
