#include "commands/rendering/stored_rendering.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <fmt/core.h>

#include "os/environment.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/json.h"

namespace ondrel {
namespace {

constexpr std::string_view signature = "ondrel-rendering 1\n";

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14'695'981'039'346'656'037ULL;
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1'099'511'628'211ULL;
    }
    return hash;
}

} // namespace

std::optional<Path> renderings_folder(std::string_view identifier) {
    if (const auto value = os::environment_variable("XDG_CACHE_HOME");
        value && Path(*value).is_absolute())
        return Path(*value) / identifier / "renderings";
    if (const auto home = os::environment_variable("HOME"))
        return Path(*home) / ".cache" / identifier / "renderings";
    return std::nullopt;
}

Path rendering_file(const Path& folder, std::string_view path) {
    return folder / fmt::format("{:016x}.html", fnv1a(path));
}

// A header of JSON, then the source and the HTML as they are, so that reading costs no parsing.
std::string rendering_text(const StoredRendering& rendering) {
    const Json header = {{"path", rendering.path},       {"build", rendering.build},
                         {"look", rendering.look},       {"layout", rendering.layout},
                         {"digest", rendering.digest},   {"source", rendering.source.size()},
                         {"html", rendering.html.size()}};
    return std::string(signature) + json_text(header) + '\n' + rendering.source + rendering.html;
}

std::optional<StoredRendering> parse_rendering(std::string_view text) {
    if (!text.starts_with(signature))
        return std::nullopt;
    text.remove_prefix(signature.size());
    const std::size_t end = text.find('\n');
    const auto header = parse_json(text.substr(0, end));
    if (end == std::string_view::npos || !header || !header->is_object())
        return std::nullopt;
    try {
        const auto source_size = read_json<std::size_t>(header->at("source"));
        const auto html_size = read_json<std::size_t>(header->at("html"));
        const std::string_view body = text.substr(end + 1);
        if (body.size() != source_size + html_size)
            return std::nullopt;
        return StoredRendering{
            header->at("path").get<std::string>(),    header->at("build").get<std::string>(),
            header->at("look").get<std::string>(),    header->at("layout").get<std::string>(),
            std::string(body.substr(0, source_size)), std::string(body.substr(source_size)),
            header->at("digest").get<std::string>()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<StoredRendering> load_rendering(const Path& folder, const std::string& path,
                                              std::string_view build) {
    const auto text = os::read_file(rendering_file(folder, path));
    if (!text)
        return std::nullopt;
    auto rendering = parse_rendering(*text);
    if (!rendering || rendering->path != path || rendering->build != build)
        return std::nullopt;
    const auto source = os::read_file(os::text_path(path));
    if (!source || *source != rendering->source)
        return std::nullopt;
    return rendering;
}

void store_rendering(const Recents& recents, std::string_view build, StoredRendering rendering) {
    const auto& folder = recents.renderings;
    const std::vector<std::string> listed = list_recent_paths(recents);
    if (!folder || std::ranges::find(listed, rendering.path) == listed.end())
        return;
    rendering.build = build;
    const Path file = rendering_file(*folder, rendering.path);
    const std::string text = rendering_text(rendering);
    // Only a file of the same size can hold the same rendering; most differ, and aren't read.
    const auto stored = os::metadata(file);
    if (stored && stored->size == text.size() && os::read_file(file).value_or("") == text)
        return;
    std::ignore = os::create_private_folders(*folder);
    // A cache may lose its last write to a crash; it is checked before it is ever shown.
    std::ignore = os::write_own_file(file, text);
}

void keep_rendering(const Recents& recents, const std::string& build, std::string path,
                    std::string content, std::string html, std::string look, std::string layout,
                    std::string digest) {
    store_rendering(recents, build,
                    {std::move(path), build, std::move(look), std::move(layout), std::move(content),
                     std::move(html), std::move(digest)});
}

void forget_rendering(const Recents& recents, std::string_view path) {
    if (recents.renderings)
        os::remove_file(rendering_file(*recents.renderings, path));
}

void prune_renderings(const Path& folder, const std::vector<std::string>& recent_paths) {
    const auto entries = os::list_folder(folder);
    if (!entries)
        return;
    std::vector<Path> kept;
    kept.reserve(recent_paths.size());
    for (const std::string& path : recent_paths)
        kept.push_back(rendering_file(folder, path));
    for (const os::FolderEntry& entry : *entries) {
        const Path file = folder / entry.name;
        if (std::ranges::find(kept, file) == kept.end())
            os::remove_file(file);
    }
}

std::string build_name(std::string_view version, std::string_view asset_keys) {
    return fmt::format("{}-{:016x}", version, fnv1a(asset_keys));
}

} // namespace ondrel
