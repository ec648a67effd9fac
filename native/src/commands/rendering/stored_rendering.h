#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/recent/recent.h"
#include "os/path.h"

namespace ondrel {

/// A document as the page last showed it, kept so that the next start can show it before the
/// page's scripts have run. It is good only for the very bytes it was made from.
struct StoredRendering {
    std::string path;
    /// Names the program's build; a rendering of another build is never shown.
    std::string build;
    /// The page's settings that change what it shows, in the page's own words.
    std::string look;
    /// The measured heights of the article's blocks, in the page's own words.
    std::string layout;
    std::string source;
    std::string html;
    /// The page's digest of all of the above but the build, by which it knows one already kept.
    std::string digest;

    bool operator==(const StoredRendering&) const = default;
};

/// Where the renderings are cached, following the XDG conventions; none without a home.
[[nodiscard]] std::optional<Path> renderings_folder(std::string_view identifier);

/// One file for each document path.
[[nodiscard]] Path rendering_file(const Path& folder, std::string_view path);

[[nodiscard]] std::string rendering_text(const StoredRendering& rendering);
[[nodiscard]] std::optional<StoredRendering> parse_rendering(std::string_view text);

/// The stored rendering of the document at `path`, provided that it was made by this build from
/// the bytes that the file holds now.
[[nodiscard]] std::optional<StoredRendering>
load_rendering(const Path& folder, const std::string& path, std::string_view build);

/// Keeps the page's rendering of a recent document; it replaces one that differs. Documents that
/// aren't among the recent files have none.
void store_rendering(const Recents& recents, std::string_view build, StoredRendering rendering);

/// The command: what the page showed of the document with that text, and how.
void keep_rendering(const Recents& recents, const std::string& build, std::string path,
                    std::string content, std::string html, std::string look, std::string layout,
                    std::string digest);

/// Removes the document's stored rendering along with its recent entry.
void forget_rendering(const Recents& recents, std::string_view path);

/// Removes the renderings of documents that have left the recent files some other way.
void prune_renderings(const Path& folder, const std::vector<std::string>& recent_paths);

/// What names a build: the web build's file names carry digests of their contents.
[[nodiscard]] std::string build_name(std::string_view version, std::string_view asset_keys);

} // namespace ondrel
