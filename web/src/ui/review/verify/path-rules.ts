import type { Token } from "../../../render/markdown/tokens";
import { inlineBlocks, type VerifyFinding } from "./finding";

export interface PathContext {
  /** The document's folder; `null` when it has none. */
  root: string | null;
  pathChecker(root: string, candidates: string[]): Promise<Record<string, boolean>>;
}

/** Two or more plain segments, which also rules out addresses, globs and absolute paths. */
const RELATIVE_PATH = /^[\w@.-]+(?:\/[\w@.-]+)+$/;

const CHECKS_DISABLED: VerifyFinding = {
  id: "paths:path_check_disabled:0",
  rule: "path_check_disabled",
  severity: "info",
  line: 0,
  message: "Path checks disabled (no filesystem root for this document)",
};

function missingPath(path: string, line: number): VerifyFinding {
  return {
    id: `paths:fabricated_path:${path}:${line}`,
    rule: "fabricated_path",
    severity: "warning",
    line,
    value: path,
    range: [0, path.length],
    message: `Path not found: ${path}`,
  };
}

export async function pathFindings(tokens: Token[], { root, pathChecker }: PathContext) {
  if (root === null) return [CHECKS_DISABLED];
  const candidates = inlineBlocks(tokens).flatMap(({ line, children }) =>
    children
      .filter(({ type, content }) => type === "code_inline" && RELATIVE_PATH.test(content))
      .map(({ content }) => ({ path: content, line })),
  );
  if (candidates.length === 0) return [];
  const distinct = [...new Set(candidates.map(({ path }) => path))];
  const exists = await pathChecker(root, distinct).catch(() => null);
  if (!exists) return [];
  return candidates.flatMap(({ path, line }) => (exists[path] ? [] : missingPath(path, line)));
}
