#pragma once

#include <string>

#include "os/json.h"

namespace ondrel {

struct GitDiffResult {
    enum class Status { Ok, NoChanges, NotGitRepo, GitMissing, Error };
    using enum Status;

    Status status;
    /// The diff for Ok, the message for Error.
    std::string text{};
};

void to_json(Json& json, const GitDiffResult& result);

/// The file's changes against the last commit. Failures are answers too.
[[nodiscard]] GitDiffResult git_diff_current(const std::string& path);

} // namespace ondrel
