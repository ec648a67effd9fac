import type MarkdownIt from "markdown-it";
import { lineOf } from "./tokens";

const NUMBERED = new Set([
  "heading_open",
  "paragraph_open",
  "blockquote_open",
  "list_item_open",
  "fence",
]);

/** Gives blocks a `data-line`, by which line numbers and findings know where they are. */
export function sourceLines(md: MarkdownIt): void {
  md.core.ruler.push("od-data-line", ({ tokens }) => {
    for (const token of tokens) {
      if (token.map && NUMBERED.has(token.type)) token.attrSet("data-line", String(lineOf(token)));
    }
  });
}
