// The parser stops nesting blocks at a depth of its options' `maxNesting`, and would drop all the
// rest of the document there without a word: a list nested 200 deep lost its end and what followed.
// Past that depth, the lines that belong to the innermost block are shown as their text instead,
// with a note that says from which line, and what comes after goes on as before.

import type MarkdownIt from "markdown-it";
import type StateBlock from "markdown-it/lib/rules_block/state_block.mjs";

const RULE = "od_too_deep";

/** The end of the lines from `start` that belong to the container that the state is in. */
function containerEnd(state: StateBlock, start: number, end: number): number {
  let last = start;
  for (let line = start; line < end; line++) {
    if (state.isEmpty(line)) continue;
    if ((state.sCount[line] ?? 0) < state.blkIndent) break;
    last = line + 1;
  }
  return last;
}

/** The parser's own default, which its options' type leaves out. */
const MOST_NESTED = 100;

export function deepNesting(md: MarkdownIt): void {
  const { block } = md;
  const options = md.options as { maxNesting?: number };
  const most = options.maxNesting ?? MOST_NESTED;
  const tokenize = block.tokenize.bind(block);
  block.tokenize = (state, startLine, endLine) => {
    const start = state.skipEmptyLines(startLine);
    if (state.level < most || start >= endLine) {
      tokenize(state, startLine, endLine);
      return;
    }
    const end = containerEnd(state, start, endLine);
    if (end === start) {
      state.line = start;
      return;
    }
    const token = state.push(RULE, "", 0);
    token.map = [start, end];
    token.content = state.getLines(start, end, state.blkIndent, false);
    state.line = end;
  };
  md.renderer.rules[RULE] = (tokens, index) => {
    const { content, map } = tokens[index] as { content: string; map: [number, number] };
    const line = (map[0] + 1).toLocaleString("en");
    return (
      `<p class="od-too-deep" role="note" data-line="${map[0] + 1}">Nested too deeply to lay out ` +
      `from line ${line} on: shown as its text.</p>\n` +
      `<pre class="od-too-deep-text"><code>${md.utils.escapeHtml(content)}</code></pre>\n`
    );
  };
}
