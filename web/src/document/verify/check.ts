import type { Token } from "../../render/markdown/tokens";
import { claimFindings } from "./claim-rules";
import { commandFindings } from "./command-rules";
import type { VerifyFinding } from "./finding";
import { type PathContext, pathFindings, withoutFoundPaths } from "./path-rules";
import { structureFindings } from "./structure-rules";

/**
 * What the tokens alone tell of a document: its findings, with every path that it names taken for
 * missing, and the paths to look for. The tokens aren't needed to complete it, and completing it
 * only leaves findings out.
 */
export interface Checks {
  findings: VerifyFinding[];
  paths: string[];
}

/** The findings by line, each id once. Those of one line keep the order of the rules. */
export function checksOf(tokens: Token[], root: string | null): Checks {
  const { findings: paths, paths: named } = pathFindings(tokens, root);
  const byId = new Map<string, VerifyFinding>();
  for (const finding of [
    ...structureFindings(tokens),
    ...commandFindings(tokens),
    ...claimFindings(tokens),
    ...paths,
  ]) {
    if (!byId.has(finding.id)) byId.set(finding.id, finding);
  }
  return { findings: [...byId.values()].sort((a, b) => a.line - b.line), paths: named };
}

export async function completeChecks(
  { findings, paths }: Checks,
  { root, pathChecker }: PathContext,
): Promise<VerifyFinding[]> {
  if (root === null || paths.length === 0) return findings;
  return withoutFoundPaths(findings, await pathChecker(root, paths).catch(() => null));
}

export function verifyDocument(tokens: Token[], context: PathContext): Promise<VerifyFinding[]> {
  return completeChecks(checksOf(tokens, context.root), context);
}
