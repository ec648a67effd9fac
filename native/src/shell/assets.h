#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "os/descriptor.h"
#include "os/path.h"
#include "shell/context.h"

namespace ondrel::shell {

struct AssetResponse {
    int status;
    std::string_view content_type;
    /// An embedded asset is borrowed, a local file owned.
    std::variant<std::string_view, std::string> body;

    [[nodiscard]] std::string_view bytes() const;
};

/// A camera's largest photographs are tens of megabytes. A file beyond this would take the page's
/// process to gigabytes of memory, and a sparse file of 3 GB once took the viewer's.
inline constexpr std::uint64_t largest_local_file = 64ULL << 20U;

/// A local file that is fit to be read by the page as it goes.
struct LocalFile {
    os::Descriptor file;
    std::uint64_t size;
    std::string_view content_type;
};

[[nodiscard]] const Asset* find_asset(AssetTable assets, std::string_view key);

/// The local file that a request names: "/file/" and a percent-encoded path.
[[nodiscard]] std::optional<Path> requested_file(std::string_view url_path);

/// Opens a local file to serve, or gives the answer that takes its place: not found, or an image
/// that says the file is too large to show. May wait for the disk.
[[nodiscard]] std::variant<LocalFile, AssetResponse> open_local_file(const Path& path);

[[nodiscard]] AssetResponse too_large_image(std::uint64_t size);

/// A header of an answer, beside its status and body.
struct AssetHeader {
    std::string_view name;
    std::string_view value;
};

/// The headers that go with the answer to a request for `url_path`. A document's own files come
/// from the page's origin, so they are kept from running as script, or as a page of their own.
[[nodiscard]] std::vector<AssetHeader> answer_headers(std::string_view url_path,
                                                      std::string_view content_type);

/// Answers a page's request: "/file/" and a percent-encoded path is a local file, anything else
/// an embedded asset.
[[nodiscard]] AssetResponse serve_asset(AssetTable assets, std::string_view url_path);

/// Gives the main page what the program wants on screen before the page's scripts have run.
using PageFiller = std::function<std::string(std::string_view page)>;

/// Serves a window's assets. The main page is filled the first time it is asked for only: a page
/// that loads again after a crash starts plain.
class PageServer {
public:
    PageServer(AssetTable assets, std::string_view main_page, PageFiller filler);

    [[nodiscard]] AssetResponse serve(std::string_view url_path);

private:
    AssetTable m_assets;
    std::string m_main_page;
    std::once_flag m_filled;
    PageFiller m_filler;
};

/// True when `url` is `page_url` itself, whatever its query and fragment. A window may go nowhere
/// else, because any page that it shows can call every command.
[[nodiscard]] bool is_same_page(std::string_view url, std::string_view page_url);

} // namespace ondrel::shell
