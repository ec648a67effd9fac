#pragma once

#include <optional>
#include <string>

#include "commands/recent/recent.h"
#include "os/guarded.h"
#include "os/json.h"
#include "os/path.h"

namespace ondrel {

enum class OpenRequestKind { File, Folder, Stdin };

struct OpenRequest {
    OpenRequestKind kind;
    std::string path;

    bool operator==(const OpenRequest&) const = default;
};

void to_json(Json& json, const OpenRequest& request);

/// The command line's request, until the page takes it.
using InitialDocumentPath = Guarded<std::optional<OpenRequest>>;

/// What a canonical path on a command line asks for.
[[nodiscard]] std::optional<OpenRequest> classify_launch_path(const Path& path);

/// The command line's request the first time; otherwise the most recent file, if it still exists.
[[nodiscard]] std::optional<OpenRequest> take_initial_document_path(InitialDocumentPath& initial,
                                                                    const Recents& recents);

} // namespace ondrel
