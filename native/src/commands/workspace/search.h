#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands/document_error.h"
#include "os/json.h"

namespace ondrel {

struct SearchMatch {
    std::string path;
    std::string relative;
    std::size_t line_number;
    std::string preview;
};

struct WorkspaceSearchResult {
    std::vector<SearchMatch> matches;
    std::size_t files_scanned = 0;
    std::size_t files_skipped_too_large = 0;
    /// The limit was reached while there was still something to scan.
    bool truncated = false;
};

void to_json(Json& json, const SearchMatch& match);
void to_json(Json& json, const WorkspaceSearchResult& result);

/// The lines below `root` that hold the query, ASCII letter case aside. A limit of 0 means 200.
[[nodiscard]] DocumentResult<WorkspaceSearchResult>
search_workspace(const std::string& root, const std::string& query, std::size_t limit);

} // namespace ondrel
