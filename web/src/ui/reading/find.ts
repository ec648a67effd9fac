import { region, textNodes } from "../../base/dom";
import { wrapAround } from "../../base/math";
import { findCaseless } from "../../base/text";
import { Timer } from "../../base/timer";
import { wake } from "../../render/blocks";
import { isRendering, releaseScroll } from "../../render/pane";
import { setHighlight } from "../highlights";
import { focusActivePane, onRendered, paneArticle, paneContainer } from "../panes";
import { enterFindMode, exitFindMode } from "./section-folding";

const TYPING_PAUSE_MS = 100;
const IN_SIGHT_MARGIN = 8;

/** The viewer's own words inside a document. */
const CONTROLS = ".copy-code-button, .mermaid-toolbar";

const bar = region("#find-bar");
const input = region<HTMLInputElement>("#find-input");
const count = region("#find-count");
const typingPause = new Timer();

let query = "";
let matches: StaticRangeInit[] = [];
let current = 0;
/** Searched for while the document was still going in, with nothing in it yet to show. */
let isAwaitingWhole = false;

function findMatches(): StaticRangeInit[] {
  const article = paneArticle("primary");
  if (!query || !article) return [];
  return textNodes(article, CONTROLS).flatMap((node) =>
    findCaseless(node.data, query).map(([startOffset, endOffset]) => ({
      startContainer: node,
      startOffset,
      endContainer: node,
      endOffset,
    })),
  );
}

/** While the document goes in, the count isn't known yet, and no match is missed for good. */
function markCurrent(isWhole = !isRendering(paneContainer("primary"))): void {
  setHighlight("find-current", matches.slice(current, current + 1));
  const position = matches.length > 0 ? `${current + 1} of ${matches.length}` : "No results";
  count.textContent = query && (isWhole ? position : "Searching…");
}

function rangeOf({ startContainer, startOffset, endContainer, endOffset }: StaticRangeInit): Range {
  const range = new Range();
  range.setStart(startContainer, startOffset);
  range.setEnd(endContainer, endOffset);
  return range;
}

function scrollToCurrent(): void {
  const match = matches[current];
  const element = match?.startContainer.parentElement;
  if (!match || !element) return;
  const pane = paneContainer("primary");
  releaseScroll(pane);
  wake(element);
  element.scrollIntoView({ block: "nearest" });
  // A tall block can keep its match out of sight, and the bar floats over the top of the pane.
  const box = rangeOf(match).getBoundingClientRect();
  if (box.height === 0) return;
  const paneBox = pane.getBoundingClientRect();
  const top = Math.max(paneBox.top, bar.getBoundingClientRect().bottom) + IN_SIGHT_MARGIN;
  const bottom = paneBox.top + pane.clientHeight - IN_SIGHT_MARGIN;
  if (box.top < top) pane.scrollBy({ top: box.top - top });
  else if (box.bottom > bottom) pane.scrollBy({ top: box.bottom - bottom });
}

function markMatches(text: string): void {
  query = text;
  matches = findMatches();
  current = 0;
  setHighlight("find-match", matches);
  markCurrent();
}

const isSameMatch = (one: StaticRangeInit, other: StaticRangeInit | undefined) =>
  one.startContainer === other?.startContainer && one.startOffset === other.startOffset;

/** Counts again in the whole document, on the match that was current if it is still there. */
function markMatchesInWhole(): void {
  const was = matches[current];
  matches = findMatches();
  current = Math.max(
    matches.findIndex((match) => isSameMatch(match, was)),
    0,
  );
  setHighlight("find-match", matches);
  markCurrent(true);
  // What came last lies in blocks out of sight, which have no place to scroll to until the next
  // frame has laid them out.
  if (isAwaitingWhole) requestAnimationFrame(scrollToCurrent);
  isAwaitingWhole = false;
}

function search(): void {
  markMatches(input.value);
  isAwaitingWhole = matches.length === 0 && isRendering(paneContainer("primary"));
  scrollToCurrent();
}

function step(direction: 1 | -1): void {
  if (matches.length === 0) return;
  isAwaitingWhole = false;
  current = wrapAround(current, direction, matches.length);
  markCurrent();
  scrollToCurrent();
}

export function openFind(): void {
  bar.hidden = false;
  enterFindMode();
  input.focus();
  input.select();
}

export function openFindWithQuery(text: string): void {
  if (text) input.value = text;
  openFind();
  if (text) search();
}

function closeFind(): void {
  typingPause.cancel();
  isAwaitingWhole = false;
  bar.hidden = true;
  input.value = "";
  markMatches("");
  exitFindMode();
  focusActivePane();
}

function handleKey(event: KeyboardEvent): void {
  if (event.key === "Escape") closeFind();
  else if (event.key === "Enter" && !event.altKey) step(event.shiftKey ? -1 : 1);
  else return;
  event.preventDefault();
}

export function initFind(): void {
  input.addEventListener("input", () => typingPause.start(TYPING_PAUSE_MS, search));
  input.addEventListener("keydown", handleKey);
  region("#find-prev").addEventListener("click", () => step(-1));
  region("#find-next").addEventListener("click", () => step(1));
  region("#find-close").addEventListener("click", closeFind);
  // Later listeners still move code blocks about, so the search waits until all have run.
  onRendered("primary", () => queueMicrotask(markMatchesInWhole));
}
