#include "commands/document_error.h"

#include <fmt/core.h>

namespace ondrel {

std::string document_error_message(const DocumentError& error) {
    switch (error.kind) {
    case DocumentError::Resolve:
        return fmt::format("Could not resolve path '{}': {}", error.path, error.message);
    case DocumentError::Read:
        return fmt::format("Could not read file '{}': {}", error.path, error.message);
    case DocumentError::Write:
        return fmt::format("Could not write file '{}': {}", error.path, error.message);
    case DocumentError::NoParentDirectory:
        return "Path has no parent directory";
    case DocumentError::InvalidModificationTime:
        return "Invalid modification time";
    }
    return error.message;
}

tl::unexpected<DocumentError> fail(DocumentError::Kind kind, const Path& path,
                                   std::string message) {
    return fail(DocumentError{kind, os::path_text(path), std::move(message)});
}

DocumentResult<Path> resolve_path(const std::string& path) {
    auto canonical = os::canonicalize_path(os::text_path(path));
    if (!canonical)
        return fail(DocumentError::Resolve, path, canonical.error());
    return std::move(*canonical);
}

} // namespace ondrel
