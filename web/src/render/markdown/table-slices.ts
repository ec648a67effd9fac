// A long table as a run of tables of a few hundred rows, each of which WebKit skips while it is out
// of sight. One table of 20,000 rows was laid out whole: 1.9 s to its first paint in a bare web
// view, where 40 such tables in blocks of their own took 0.35 s. They read as one: the same
// columns in each, set from every cell of the whole, and the header row once, at the top.

import type MarkdownIt from "markdown-it";
import type { Piece } from "./pieces";
import { FRAME_CLOSE, FRAME_OPEN } from "./table-frames";
import type { Token } from "./tokens";

/** The rows of a slice; a table of more rows than this comes in slices. */
export const SLICE_ROWS = 250;

/** How wide text is, in ems a character, roughly: code is in a smaller, fixed-width font. */
const TEXT_EM = 0.6;
const CODE_EM = 0.55;
/** A code span's padding, and a cell's padding and border. */
const CODE_PADDING_EM = 0.8;
const CELL_EM = 1.6;
/** The usual width of the text, 72 characters. */
const TEXT_WIDTH_EM = 43;
/** A word longer than this wraps in its cell, rather than widening its column further. */
const LONGEST_WORD_EM = 20;

type RenderRange = (start: number, end: number) => string;

/** The width of a cell's longest word and of all its text on one line, in ems. */
function cellExtent(children: readonly Token[]): [number, number] {
  let [word, line, longest] = [0, 0, 0];
  const add = (text: string, em: number) => {
    for (const char of text) {
      if (/\s/.test(char)) {
        longest = Math.max(longest, word);
        word = 0;
      } else word += em;
      line += em;
    }
  };
  for (const child of children) {
    if (child.type === "softbreak" || child.type === "hardbreak") add(" ", TEXT_EM);
    else if (child.type === "code_inline") {
      word += CODE_PADDING_EM;
      line += CODE_PADDING_EM;
      add(child.content, CODE_EM);
    } else add(child.content, TEXT_EM);
  }
  return [Math.max(longest, word), line];
}

const round = (value: number) => Math.round(value * 100) / 100;

/**
 * The columns, from every cell of the table: at the usual width of the text, each column whose
 * longest line fits its share of the width keeps that width, and the others share what is left
 * alike, at any width or text size, each at least as wide as its longest word. The same columns
 * go in every slice.
 */
interface Columns {
  /** The table's `col` elements. */
  cols: string;
  /** The narrowest that the table can be, in ems. */
  least: number;
  /** How many lines each row takes at the usual width. */
  rowLines: number[];
}

function columns(tokens: Token[], start: number, end: number): Columns {
  const words: number[] = [];
  const lines: number[] = [];
  const cells: number[][] = [];
  let column = 0;
  for (let index = start; index < end; index++) {
    const token = tokens[index] as Token;
    if (token.type === "tr_open") [column] = [0, cells.push([])];
    if (token.type !== "inline") continue;
    const [word, line] = cellExtent(token.children ?? []);
    words[column] = Math.max(words[column] ?? 0, Math.min(word, LONGEST_WORD_EM) + CELL_EM);
    lines[column] = Math.max(lines[column] ?? 0, line + CELL_EM);
    cells.at(-1)?.push(line);
    column++;
  }
  // From the shortest line up, a column keeps its line while that fits a fair share of the rest.
  const fixed = new Map<number, number>();
  let [room, left] = [TEXT_WIDTH_EM, lines.length];
  for (const index of lines
    .map((_, index) => index)
    .sort((a, b) => (lines[a] ?? 0) - (lines[b] ?? 0))) {
    const line = lines[index] as number;
    if (line > room / left) break;
    fixed.set(index, round(line));
    [room, left] = [room - line, left - 1];
  }
  const shared = words.filter((_, index) => !fixed.has(index));
  const least =
    [...fixed.values()].reduce((a, b) => a + b, 0) + shared.length * Math.max(0, ...shared);
  const cols = lines.map((_, index) =>
    fixed.has(index) ? `<col style="width: ${fixed.get(index)}em">` : "<col>",
  );
  // A row is as tall as its cell of the most lines, which wrap at the columns' usual widths.
  const share = Math.max(Math.max(0, ...shared), room / Math.max(1, shared.length)) - CELL_EM;
  const rowLines = cells.map((row) =>
    row.reduce((most, line, index) => {
      const width = fixed.has(index) ? Number.POSITIVE_INFINITY : share;
      return Math.max(most, Math.ceil(line / width));
    }, 1),
  );
  return { cols: cols.join(""), least: round(least), rowLines };
}

/** The ends of the rows of the table's body, each after its `tr_close`. */
function rowEnds(tokens: Token[], start: number, end: number): number[] {
  const ends: number[] = [];
  for (let index = start; index < end; index++)
    if (tokens[index]?.type === "tr_close") ends.push(index + 1);
  return ends;
}

const indexOf = (tokens: Token[], type: string, start: number, end: number) => {
  for (let index = start; index < end; index++) if (tokens[index]?.type === type) return index;
  return -1;
};

/** Whether the tokens from `start` to `end` are a table of more rows than one slice holds. */
export function isLongTable(tokens: Token[], start: number, end: number): boolean {
  if (tokens[start]?.type !== "table_open") return false;
  const body = indexOf(tokens, "tbody_open", start, end);
  return body >= 0 && rowEnds(tokens, body, end).length > SLICE_ROWS;
}

/**
 * The table in the frame that scrolls it sideways, a slice of rows a piece. `render` gives the
 * renderer's HTML of a range of its tokens.
 */
export function* tablePieces(
  md: MarkdownIt,
  tokens: Token[],
  start: number,
  end: number,
  render: RenderRange,
): Generator<Piece> {
  yield { kind: "open", open: FRAME_OPEN, close: FRAME_CLOSE };
  const tag = (index: number) => md.renderer.renderToken(tokens, index, md.options);
  const body = indexOf(tokens, "tbody_open", start, end);
  const { cols, least, rowLines } = columns(tokens, start, end);
  const [table, tableClose] = [tag(start), tag(end - 1)];
  const [tbody, tbodyClose] = [tag(body), tag(end - 2)];
  const header = render(start + 1, body);
  const ends = rowEnds(tokens, body, end);
  for (let first = 0; first < ends.length; first += SLICE_ROWS) {
    const last = Math.min(first + SLICE_ROWS, ends.length);
    const from = first ? (ends[first - 1] as number) : body + 1;
    // The header row is the first of the rows.
    const [top, bottom] = [first ? first + 1 : 0, last + 1];
    const textLines = rowLines.slice(top, bottom).reduce((a, b) => a + b, 0);
    const style = `--rows: ${bottom - top}; --lines: ${textLines}; min-width: ${least}em`;
    const html =
      `<div class="od-table-slice" style="${style}">${table}<colgroup>${cols}</colgroup>\n` +
      `${first ? "" : header}${tbody}${render(from, ends[last - 1] as number)}${tbodyClose}` +
      `${tableClose}</div>\n`;
    yield { kind: "content", html, line: tokens[first ? from : start]?.map?.[0] ?? 0 };
  }
  yield { kind: "close" };
}
