// A long list as lists of a few hundred items, each a block of the article's own, which WebKit
// skips while it is out of sight. As one list, all its items were styled and laid out again
// whenever it changed: unfolding one of 40,000 numbered steps, or a change of theme over a list of
// 100,000 items, held the page for over a second. They read as one: an ordered list's numbers go on
// from one to the next, and no gap shows where one ends and the next begins.

import type MarkdownIt from "markdown-it";
import type { Piece } from "./pieces";
import type { Token } from "./tokens";

/** The items of a slice; a list of more items than this comes in slices. */
export const SLICE_ITEMS = 250;

/** The class of each slice after the first, and of each that another follows. */
export const CONTINUED = "od-list-cont";
export const CONTINUES = "od-list-more";

const LISTS = new Set(["bullet_list_open", "ordered_list_open"]);

/** The ends of the list's items, each after its `list_item_close`. */
function itemEnds(tokens: Token[], start: number, end: number): number[] {
  const ends: number[] = [];
  let depth = 0;
  for (let index = start + 1; index < end - 1; index++) {
    depth += tokens[index]?.nesting ?? 0;
    if (depth === 0) ends.push(index + 1);
  }
  return ends;
}

/** Whether the tokens from `start` to `end` are a list of the article's own, of many items. */
export function isLongList(tokens: Token[], start: number, end: number): boolean {
  const token = tokens[start];
  if (token?.level !== 0 || !LISTS.has(token.type)) return false;
  let items = 0;
  for (let index = start + 1; index < end && items <= SLICE_ITEMS; index++) {
    const item = tokens[index] as Token;
    if (item.type === "list_item_open" && item.level === 1) items++;
  }
  return items > SLICE_ITEMS;
}

/** The list's opening tag for a slice whose first item has this number, with the slice's classes. */
function openTag(md: MarkdownIt, token: Token, first: number, classes: string[]): string {
  const open = Object.assign(Object.create(Object.getPrototypeOf(token)), token, {
    attrs: token.attrs ? token.attrs.map(([name, value]) => [name, value]) : null,
  }) as Token;
  if (token.type === "ordered_list_open" && first !== 1) open.attrSet("start", String(first));
  if (classes.length > 0) open.attrJoin("class", classes.join(" "));
  return md.renderer.renderToken([open], 0, md.options);
}

/** The list, a slice of its items a piece. `render` gives the renderer's HTML of a range of tokens. */
export function* listPieces(
  md: MarkdownIt,
  tokens: Token[],
  start: number,
  end: number,
  render: (from: number, to: number) => string,
): Generator<Piece> {
  const token = tokens[start] as Token;
  const firstNumber = Number(token.attrGet("start") ?? 1);
  const close = md.renderer.renderToken(tokens, end - 1, md.options);
  const ends = itemEnds(tokens, start, end);
  for (let first = 0; first < ends.length; first += SLICE_ITEMS) {
    const last = Math.min(first + SLICE_ITEMS, ends.length);
    const from = first ? (ends[first - 1] as number) : start + 1;
    const classes = [first ? CONTINUED : "", last < ends.length ? CONTINUES : ""].filter(Boolean);
    const open = openTag(md, token, firstNumber + first, classes);
    const html = open + render(from, ends[last - 1] as number) + close;
    yield { kind: "content", html, line: tokens[from]?.map?.[0] ?? 0 };
  }
}
