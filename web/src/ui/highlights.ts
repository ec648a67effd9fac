// Paints ranges of the primary pane through `::highlight()` rules, leaving its elements untouched.

import { onRendered, paneArticle, paneContainer } from "./panes";

/** WebKit goes through every range for every line that it paints, so it gets few at a time. */
const MOST_RANGES_PAINTED_WHOLE = 300;

interface Painting {
  ranges: StaticRangeInit[];
  /** The painted ranges are those from `from` up to, but not including, `to`. */
  from: number;
  to: number;
}

const paintings = new Map<string, Painting>();

/** Text that isn't displayed counts as being where the last thing before it that is displayed is. */
function topOf({ startContainer, startOffset, endOffset }: StaticRangeInit): number {
  const range = new Range();
  range.setStart(startContainer, startOffset);
  range.setEnd(startContainer, endOffset);
  const [box] = range.getClientRects();
  let element: Element | null = startContainer.parentElement;
  if (box && element?.checkVisibility()) return box.top;
  if (startContainer instanceof Element) element = startContainer;
  while (element && !element.checkVisibility()) {
    element = element.previousElementSibling ?? element.parentElement;
  }
  return element?.getBoundingClientRect().top ?? 0;
}

/** How many of the ranges lie above a line, given in window heights from the window's top. */
function countAbove(ranges: StaticRangeInit[], line: number): number {
  let [low, high] = [0, ranges.length];
  while (low < high) {
    const middle = (low + high) >> 1;
    if (topOf(ranges[middle] as StaticRangeInit) < line * window.innerHeight) low = middle + 1;
    else high = middle;
  }
  return low;
}

function paint(name: string, ranges: StaticRangeInit[]): void {
  // WebKit repaints the old ranges of a highlight that is cleared, but not of one that is replaced.
  const highlight = CSS.highlights.get(name) ?? new Highlight();
  highlight.clear();
  for (const range of ranges) highlight.add(new StaticRange(range));
  if (ranges.length > 0) CSS.highlights.set(name, highlight);
  else CSS.highlights.delete(name);
}

/** The ranges must be in document order, each within one node. */
export function setHighlight(name: string, ranges: StaticRangeInit[]): void {
  const isWhole = ranges.length <= MOST_RANGES_PAINTED_WHOLE;
  // One more above, for a range that starts far up and reaches into the window.
  const from = isWhole ? 0 : Math.max(0, countAbove(ranges, -1) - 1);
  const to = isWhole ? ranges.length : countAbove(ranges, 2);
  paintings.set(name, { ranges, from, to });
  paint(name, ranges.slice(from, to));
}

/**
 * Ranges in an article that another has replaced mark nothing, and are let go: finding their
 * places in a tree that isn't shown took minutes in a long paragraph.
 */
function dropReplaced(): void {
  for (const [name, { ranges }] of paintings) {
    if (ranges[0] && !ranges[0].startContainer.isConnected) setHighlight(name, []);
  }
}

function followScrolling(): void {
  dropReplaced();
  for (const [name, { ranges, from, to }] of paintings) {
    const lacksAbove = from > 0 && countAbove(ranges, -0.5) < from;
    const lacksBelow = to < ranges.length && countAbove(ranges, 1.5) > to;
    if (lacksAbove || lacksBelow) setHighlight(name, ranges);
  }
}

/** WebKit never paints a range that was folded away when it was added. */
function followLayout(): void {
  dropReplaced();
  for (const [name, { ranges }] of paintings) setHighlight(name, ranges);
}

export function initHighlights(): void {
  paneContainer("primary").addEventListener("scroll", followScrolling, { passive: true });
  const resizes = new ResizeObserver(followLayout);
  onRendered("primary", () => {
    for (const name of paintings.keys()) setHighlight(name, []);
    resizes.disconnect();
    const article = paneArticle("primary");
    if (article) resizes.observe(article);
  });
}
