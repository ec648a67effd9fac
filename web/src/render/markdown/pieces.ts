// The HTML of a long token list in pieces that can each be sanitised and shown on their own, so
// that no one step holds the page for long.

import type MarkdownIt from "markdown-it";
import type { Token } from "./tokens";

/**
 * `content` is balanced HTML that goes into the innermost open container. `open` starts a
 * container whose own HTML is `open` and `close` with nothing between; the pieces up to its
 * `close` piece go into it.
 */
export type Piece =
  | { kind: "content"; html: string; line: number }
  | { kind: "open"; open: string; close: string }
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

/** Where a long code block's HTML may be cut: after a line that ends outside every token. */
function* codeCuts(html: string, start: number, end: number): Generator<number> {
  let depth = 0;
  let last = 0;
  for (const { 0: tag, index } of html.slice(start, end).matchAll(/<span|<\/span>|\n/g)) {
    if (tag === "<span") depth++;
    else if (tag === "</span>") depth--;
    else if (depth === 0 && index - last >= PIECE_LENGTH) {
      last = index + 1;
      yield start + last;
    }
  }
}

/**
 * A long code block as a container of its own, so that its lines come in pieces. `line` is the
 * source line of its code's first line.
 */
function* codePieces(html: string, line: number): Generator<Piece> {
  const start = html.indexOf(">", html.indexOf("<code")) + 1;
  const end = html.length - CODE_CLOSE.length;
  yield { kind: "open", open: html.slice(0, start), close: CODE_CLOSE };
  let [from, codeLine] = [start, line];
  for (const cut of [...codeCuts(html, start, end), end]) {
    const slice = html.slice(from, cut);
    yield { kind: "content", html: slice, line: codeLine };
    codeLine += slice.split("\n").length - 1;
    from = cut;
  }
  yield { kind: "close" };
}

const isLongCode = (html: string) =>
  html.length > 2 * PIECE_LENGTH && html.startsWith("<pre><code") && html.endsWith(CODE_CLOSE);

const isContainer = (tokens: Token[], start: number, end: number) =>
  end - start > SPLIT_TOKENS && tokens[start]?.nesting === 1 && tokens[end - 1]?.nesting === -1;

function* piecesOf(
  md: MarkdownIt,
  tokens: Token[],
  start: number,
  end: number,
  env: object,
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
    if (isContainer(tokens, groupStart, groupEnd)) {
      if (html) yield flush();
      const open = renderRange(md, tokens, groupStart, groupStart + 1, env);
      const close = renderRange(md, tokens, groupEnd - 1, groupEnd, env);
      yield { kind: "open", open, close } satisfies Piece;
      yield* piecesOf(md, tokens, groupStart + 1, groupEnd - 1, env);
      yield { kind: "close" } satisfies Piece;
    } else {
      const group = renderRange(md, tokens, groupStart, groupEnd, env);
      const groupLine = tokens[groupStart]?.map?.[0] ?? line;
      if (isLongCode(group)) {
        if (html) yield flush();
        // A fence's code starts on the line after it; indented code on its own.
        const fenced = tokens[groupStart]?.type === "fence";
        yield* codePieces(group, groupLine + (fenced ? 1 : 0));
        groupStart = groupEnd;
        continue;
      }
      if (!html) line = groupLine;
      html += group;
      if (html.length >= PIECE_LENGTH) yield flush();
    }
    groupStart = groupEnd;
  }
  if (html) yield flush();
}

/** The renderer's output for the tokens, in pieces; the footnotes need one environment for all. */
export function renderPieces(md: MarkdownIt, tokens: Token[]): Generator<Piece> {
  return piecesOf(md, tokens, 0, tokens.length, {});
}
