import type { Token } from "../../render/markdown/tokens";
import { inlineBlocks, type VerifyFinding } from "./finding";

const MOST_CLAIMS_IN_BLOCK = 3;

const CLAIMS: [rule: string, RegExp][] = [
  [
    "strong_language",
    /\b(?:always|never|guaranteed|proven|best|fastest|slowest|the only|impossible|completely|perfectly|infinite|zero)\b/gi,
  ],
  ["numeric_claim", /\b\d+(?:\.\d+)?\s*[%×x](?=\W|$)/gi],
  ["numeric_claim", /\b(?:in|since|by|during)\s+(?:19|20)\d{2}\b/gi],
  ["numeric_claim", /\bunder\s+\d+\s*(?:ms|s|seconds|minutes|hours|days|weeks|months|years)\b/gi],
];

/**
 * Adds the claims in one text. `exec` makes nothing for a text without any, where `matchAll` made
 * a copy of each pattern: over 10 MB of prose that came to some 200 MB to collect.
 */
function addClaims(text: string, line: number, claims: VerifyFinding[]): void {
  for (const [rule, pattern] of CLAIMS) {
    pattern.lastIndex = 0;
    for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
      const { 0: value, index } = match;
      claims.push({
        id: `claims:${rule}:${value.toLowerCase()}:${line}:${index}`,
        rule,
        severity: "info",
        line,
        value,
        range: [index, index + value.length],
        message: `Claim-shaped phrase: "${value}"`,
      });
    }
  }
}

export function* claimFindings(tokens: Token[]): Iterable<VerifyFinding> {
  for (const { line, inHeading, children } of inlineBlocks(tokens)) {
    if (inHeading) continue;
    const claims: VerifyFinding[] = [];
    for (const { type, content } of children) if (type === "text") addClaims(content, line, claims);
    yield* claims.slice(0, MOST_CLAIMS_IN_BLOCK);

    const more = claims.length - MOST_CLAIMS_IN_BLOCK;
    if (more <= 0) continue;
    const message = `Multiple claim-shaped phrases in this block (${more} more)`;
    yield {
      id: `claims:claims_dense:${line}`,
      rule: "claims_dense",
      severity: "info",
      line,
      message,
    };
  }
}
