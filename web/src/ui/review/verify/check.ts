import type { Token } from "../../../render/markdown/tokens";
import { claimFindings } from "./claim-rules";
import { commandFindings } from "./command-rules";
import type { VerifyFinding } from "./finding";
import { type PathContext, pathFindings } from "./path-rules";
import { structureFindings } from "./structure-rules";

/** The findings by line, each id once. Those of one line keep the order of the rules. */
export async function verifyDocument(tokens: Token[], context: PathContext) {
  const byId = new Map<string, VerifyFinding>();
  for (const finding of [
    ...structureFindings(tokens),
    ...commandFindings(tokens),
    ...claimFindings(tokens),
    ...(await pathFindings(tokens, context)),
  ]) {
    if (!byId.has(finding.id)) byId.set(finding.id, finding);
  }
  return [...byId.values()].sort((a, b) => a.line - b.line);
}
