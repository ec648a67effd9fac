import type { Token } from "../../render/markdown/tokens";
import { inlineBlocks, type VerifyFinding } from "./finding";

/** Asks which of the paths exist in the folder `root`. */
export type PathChecker = (root: string, candidates: string[]) => Promise<Record<string, boolean>>;

export interface PathContext {
  /** The document's folder; `null` when it has none. */
  root: string | null;
  pathChecker: PathChecker;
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

/** The rule of a path that the text names and the folder doesn't have. */
export const MISSING_PATH = "fabricated_path";

function missingPath(path: string, line: number): VerifyFinding {
  return {
    id: `paths:${MISSING_PATH}:${path}:${line}`,
    rule: MISSING_PATH,
    severity: "warning",
    line,
    value: path,
    range: [0, path.length],
    message: `Path not found: ${path}`,
  };
}

/**
 * A missing path for each relative path that the text gives as inline code, until the page has
 * looked for it, and the paths to look for; the paths can't be checked without a folder.
 */
export function pathFindings(tokens: Token[], root: string | null) {
  if (root === null) return { findings: [CHECKS_DISABLED], paths: [] };
  const findings = inlineBlocks(tokens).flatMap(({ line, children }) =>
    children
      .filter(({ type, content }) => type === "code_inline" && RELATIVE_PATH.test(content))
      .map(({ content }) => missingPath(content, line)),
  );
  return { findings, paths: [...new Set(findings.map(({ value }) => value as string))] };
}

/** Leaves out the paths found, or every path if they couldn't be looked for. */
export function withoutFoundPaths(
  findings: VerifyFinding[],
  exists: Record<string, boolean> | null,
) {
  return findings.filter(
    ({ rule, value }) => rule !== MISSING_PATH || (exists !== null && !exists[value as string]),
  );
}
