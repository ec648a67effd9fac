import { plural } from "../../base/text";
import { SEARCH_LIMIT } from "../../host/commands";
import type { WorkspaceSearchResult } from "../../host/types";

export function searchStatus({ matches, truncated, filesSkippedTooLarge }: WorkspaceSearchResult) {
  const fileCount = new Set(matches.map(({ path }) => path)).size;
  return [
    plural(matches.length, "match", "matches"),
    fileCount > 0 && plural(fileCount, "file"),
    truncated && `capped at ${SEARCH_LIMIT}`,
    filesSkippedTooLarge > 0 && `${plural(filesSkippedTooLarge, "file")} skipped (too large)`,
  ]
    .filter(Boolean)
    .join(" · ");
}
