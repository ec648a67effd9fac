#pragma once

#include <string>

#include "os/path.h"
#include "os/result.h"

namespace ondrel {

struct DocumentError {
    enum class Kind { Resolve, Read, Write, NoParentDirectory, InvalidModificationTime };
    using enum Kind;

    Kind kind;
    std::string path{};
    std::string message{};
};

template <class Value> using DocumentResult = Result<Value, DocumentError>;

/// The page recognises these texts, so they are fixed.
[[nodiscard]] std::string document_error_message(const DocumentError& error);

/// Fails with an error about `path`.
[[nodiscard]] tl::unexpected<DocumentError> fail(DocumentError::Kind kind, const Path& path,
                                                 std::string message);

/// The canonical form of a path that the page sent.
[[nodiscard]] DocumentResult<Path> resolve_path(const std::string& path);

} // namespace ondrel
