// The HTML of a long token list in pieces that can each be sanitised and shown on their own, so
// that no one step holds the page for long.

import type MarkdownIt from "markdown-it";
import { highlightSlices } from "./highlight";
import { isLongList, listPieces } from "./list-slices";
import { isLongTable, tablePieces } from "./table-slices";
import type { Token } from "./tokens";

/**
 * `content` is balanced HTML that goes into the innermost open container. `open` starts a
 * container whose own HTML is `open` and `close` with nothing between; the pieces up to its
 * `close` piece go into it. A `whole` container goes into the page only once it is complete.
 */
export type Piece =
  | { kind: "content"; html: string; line: number }
  | { kind: "open"; open: string; close: string; whole?: true }
  | { kind: "close" };

/** A container with more tokens than this is sent in pieces rather than whole. */
const SPLIT_TOKENS = 3000;
/** Pieces of content are cut at about this much HTML. */
const PIECE_LENGTH = 64 * 1024;

/** What the parser's renderer makes of the tokens from `start` to `end`, in their context. */
function renderRange(md: MarkdownIt, tokens: Token[], start: number, end: number, env: object) {
  const { renderer, options } = md;
  let html = "";
  for (let index = start; index < end; index++) {
    const token = tokens[index] as Token;
    const rule = renderer.rules[token.type];
    if (token.type === "inline") html += renderer.renderInline(token.children ?? [], options, env);
    else if (rule) html += rule(tokens, index, options, env, renderer);
    else html += renderer.renderToken(tokens, index, options);
  }
  return html;
}

/** The ends of the balanced runs of tokens between `start` and `end`. */
function* groupEnds(tokens: Token[], start: number, end: number): Generator<number> {
  let depth = 0;
  for (let index = start; index < end; index++) {
    depth += tokens[index]?.nesting ?? 0;
    if (depth <= 0) {
      depth = 0;
      yield index + 1;
    }
  }
  if (depth > 0) yield end;
}

const CODE_CLOSE = "</code></pre>\n";
const WRAP_OPEN = '<div class="code-block-wrap">';
const WRAP_CLOSE = "</div>\n";

/** Code this long comes in slices, each highlighted on its own: see `highlightSlices`. */
const LONG_CODE = 2 * PIECE_LENGTH;

const isLongCode = (token: Token | undefined): token is Token =>
  (token?.type === "fence" || token?.type === "code_block") && token.content.length > LONG_CODE;

/**
 * A code block as a container whose content comes a slice of its code at a time. WebKit laid out
 * all the lines of one block again each time some were added, so each slice is a block of its own,
 * laid out as the lines of the whole would be. The block comes in the wrapper that the page puts
 * around code: putting it in one afterwards made WebKit lay the whole block out again.
 */
function* codeBlock(open: string, code: string, name: string, firstLine: number) {
  yield { kind: "open", open: WRAP_OPEN + open, close: CODE_CLOSE + WRAP_CLOSE } satisfies Piece;
  let line = firstLine;
  for (const html of highlightSlices(code, name)) {
    const slice = `<span class="code-slice"><span>${html}</span></span>`;
    yield { kind: "content", html: slice, line } satisfies Piece;
    line += html.split("\n").length - 1;
  }
  yield { kind: "close" } satisfies Piece;
}

/**
 * The pieces of a long code block. Its tags are what the renderer makes of the block without its
 * code; a diagram, say, has no such tags and comes whole.
 */
function codePieces(md: MarkdownIt, token: Token, env: object): Iterable<Piece> | null {
  const empty = Object.assign(Object.create(Object.getPrototypeOf(token)), token, { content: "" });
  const tags = renderRange(md, [empty], 0, 1, env);
  if (!tags.startsWith("<pre") || !tags.endsWith(CODE_CLOSE)) return null;
  const fenced = token.type === "fence";
  const name = fenced ? md.utils.unescapeAll(token.info).trim().split(/\s/, 1)[0] : "";
  // A fence's code starts on the line after it; indented code on its own.
  const line = (token.map?.[0] ?? 0) + (fenced ? 1 : 0);
  return codeBlock(tags.slice(0, -CODE_CLOSE.length), token.content, name ?? "", line);
}

/**
 * A paragraph of many inline tokens, such as a hundred thousand code spans or addresses. Its HTML
 * sanitised in one go took most of a second and a second copy of it all, so it comes in pieces.
 * WebKit lays a paragraph out again for each part added to it, so it goes into the page once it is
 * whole, and is laid out once.
 */
function* paragraphPieces(
  md: MarkdownIt,
  tokens: Token[],
  start: number,
  env: object,
): Generator<Piece> {
  const inline = tokens[start + 1] as Token;
  const children = inline.children ?? [];
  const line = tokens[start]?.map?.[0] ?? 0;
  const open = renderRange(md, tokens, start, start + 1, env);
  const close = renderRange(md, tokens, start + 2, start + 3, env);
  yield { kind: "open", open, close, whole: true };
  const { renderer, options } = md;
  let [html, depth] = ["", 0];
  for (let index = 0; index <= children.length; index++) {
    const child = children[index];
    // A cut before a tag leaves every text node whole, so the page gets the nodes that one
    // piece would have made.
    const rendered = child ? renderer.renderInline([child], options, env) : "";
    const canCut = depth === 0 && (!child || rendered.startsWith("<"));
    if (canCut && html && (!child || html.length >= PIECE_LENGTH)) {
      yield { kind: "content", html, line };
      html = "";
    }
    html += rendered;
    depth += child?.nesting ?? 0;
  }
  yield { kind: "close" };
}

const isLongParagraph = (tokens: Token[], start: number, end: number) =>
  end - start === 3 &&
  tokens[start]?.type === "paragraph_open" &&
  !tokens[start]?.hidden &&
  (tokens[start + 1]?.children?.length ?? 0) > SPLIT_TOKENS;

const isContainer = (tokens: Token[], start: number, end: number) =>
  end - start > SPLIT_TOKENS && tokens[start]?.nesting === 1 && tokens[end - 1]?.nesting === -1;

function* piecesOf(
  md: MarkdownIt,
  tokens: Token[],
  start: number,
  end: number,
  env: object,
  /** Given, how far this level has got, in tokens. */
  progress?: { done: number },
): Generator<Piece> {
  let html = "";
  let line = 0;
  const flush = (): Piece => {
    const piece: Piece = { kind: "content", html, line };
    html = "";
    return piece;
  };
  let groupStart = start;
  for (const groupEnd of groupEnds(tokens, start, end)) {
    const render = (from: number, to: number) => renderRange(md, tokens, from, to, env);
    if (isLongTable(tokens, groupStart, groupEnd)) {
      if (html) yield flush();
      yield* tablePieces(md, tokens, groupStart, groupEnd, render);
    } else if (isLongList(tokens, groupStart, groupEnd)) {
      if (html) yield flush();
      yield* listPieces(md, tokens, groupStart, groupEnd, render);
    } else if (isContainer(tokens, groupStart, groupEnd)) {
      if (html) yield flush();
      const open = renderRange(md, tokens, groupStart, groupStart + 1, env);
      const close = renderRange(md, tokens, groupEnd - 1, groupEnd, env);
      yield { kind: "open", open, close } satisfies Piece;
      yield* piecesOf(md, tokens, groupStart + 1, groupEnd - 1, env);
      yield { kind: "close" } satisfies Piece;
    } else if (isLongParagraph(tokens, groupStart, groupEnd)) {
      if (html) yield flush();
      yield* paragraphPieces(md, tokens, groupStart, env);
    } else {
      const token = tokens[groupStart];
      const code = isLongCode(token) && codePieces(md, token, env);
      if (code) {
        if (html) yield flush();
        yield* code;
      } else {
        if (!html) line = token?.map?.[0] ?? line;
        html += renderRange(md, tokens, groupStart, groupEnd, env);
        if (html.length >= PIECE_LENGTH) yield flush();
      }
    }
    groupStart = groupEnd;
    if (progress) progress.done = groupStart;
  }
  if (html) yield flush();
}

/**
 * The renderer's output for the tokens, in pieces; the footnotes need one environment for all.
 * The tokens of what has gone are let go, but for the last, which a rule may look back at: for
 * 10 MB of text they came to hundreds of megabytes, held while the page put the pieces in.
 */
export function* renderPieces(md: MarkdownIt, tokens: Token[]): Generator<Piece> {
  const progress = { done: 0 };
  let released = 0;
  for (const piece of piecesOf(md, tokens, 0, tokens.length, {}, progress)) {
    yield piece;
    for (const end = progress.done - 1; released < end; released++) delete tokens[released];
  }
}
