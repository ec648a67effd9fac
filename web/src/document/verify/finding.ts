import type { Span } from "../../base/text";
import { lineOf, type Token } from "../../render/markdown/tokens";

/** From the least to the most severe. */
export const SEVERITIES = ["info", "warning", "danger"] as const;

export type Severity = (typeof SEVERITIES)[number];

export interface VerifyFinding {
  /** Findings with the same id count as one. */
  id: string;
  rule: string;
  severity: Severity;
  /** The 1-based line in the body; 0 for a finding about the whole document. */
  line: number;
  message: string;
  /** The thing that was found. */
  value?: string;
  /** Where in its piece of text. */
  range?: Span;
  /** The line on which its block starts, for a finding further down in one. */
  blockLine?: number;
}

export interface InlineBlock {
  line: number;
  inHeading: boolean;
  children: Token[];
}

/** Every stretch of running text. A table cell has no position of its own, so it takes its row's. */
export function inlineBlocks(tokens: Token[]): InlineBlock[] {
  const blocks: InlineBlock[] = [];
  let row: Token | undefined;
  // An index, not `entries()`, which made a pair for each of a long document's tokens.
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index] as Token;
    if (token.type === "tr_open") row = token;
    if (token.type === "tr_close") row = undefined;
    if (token.type !== "inline") continue;
    const inHeading = tokens[index - 1]?.type === "heading_open";
    blocks.push({ line: lineOf(row ?? token), inHeading, children: token.children ?? [] });
  }
  return blocks;
}
