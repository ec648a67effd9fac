#include "commands/document/open_request.h"

#include "commands/document/document.h"
#include "os/file.h"

namespace ondrel {

NLOHMANN_JSON_SERIALIZE_ENUM(OpenRequestKind, {{OpenRequestKind::File, "file"},
                                               {OpenRequestKind::Folder, "folder"},
                                               {OpenRequestKind::Stdin, "stdin"}})

void to_json(Json& json, const OpenRequest& request) {
    json = {{"kind", request.kind}, {"path", request.path}};
}

std::optional<OpenRequest> classify_launch_path(const Path& path) {
    if (os::has_kind(path, os::FileKind::Folder))
        return OpenRequest{OpenRequestKind::Folder, os::path_text(path)};
    if (has_markdown_extension(path))
        return OpenRequest{OpenRequestKind::File, os::path_text(path)};
    return std::nullopt;
}

std::optional<OpenRequest> take_initial_document_path(InitialDocumentPath& initial,
                                                      const Recents& recents) {
    if (auto request = initial.exchange(std::nullopt))
        return request;
    const std::vector<std::string> paths = list_recent_paths(recents);
    if (paths.empty() || !os::metadata(os::text_path(paths.front())))
        return std::nullopt;
    return OpenRequest{OpenRequestKind::File, paths.front()};
}

} // namespace ondrel
