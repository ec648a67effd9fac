import { flushStyles, region, textWithout } from "../../base/dom";
import { words } from "../../base/text";
import { Timer } from "../../base/timer";
import { onRendered, paneArticle, paneContainer } from "../panes";

const WORDS_PER_MINUTE = 225;
const HIDE_DELAY_MS = 1800;
/** From the corner of the pane's text area, left of its scroll bar. */
const CORNER_GAP = 24;
/** How far apart the points are at which the display looks for the document's words under it. */
const PROBE_STEP = 16;

/** Code, and all that is in the article without being the document's words. */
const UNCOUNTED = [
  "pre",
  ".copy-code-button",
  ".heading-anchor",
  ".mermaid-block",
  ".fm-card",
  ".katex-mathml",
  ".footnote-backref",
].join();

const hud = region("#reading-hud");
const stats = region(".reading-hud-stats");
const hide = new Timer();

/** The primary pane shows a document with words. */
let active = false;
let isCounted = false;
let pinned = false;

function updateStats(): void {
  isCounted = true;
  const article = paneArticle("primary");
  const count = article ? words(textWithout(article, UNCOUNTED)).length : 0;
  const minutes = Math.max(1, Math.round(count / WORDS_PER_MINUTE));
  active = count > 0;
  stats.textContent = active ? `${count.toLocaleString("en-US")} words · ${minutes} min` : "";
  if (!active) hud.classList.remove("visible");
}

/** Counting waits until the display is wanted, so that it doesn't hold up the document. */
function forgetStats(): void {
  isCounted = false;
  if (hud.classList.contains("visible")) updateStats();
}

/** The display sits in the corner of the pane that it counts, and of the typography menu. */
function place(): void {
  const pane = paneContainer("primary");
  const box = pane.getBoundingClientRect();
  const right = innerWidth - (box.left + pane.clientLeft + pane.clientWidth) + CORNER_GAP;
  const bottom = innerHeight - (box.top + pane.clientTop + pane.clientHeight) + CORNER_GAP;
  document.body.style.setProperty("--hud-right", `${right}px`);
  document.body.style.setProperty("--hud-bottom", `${bottom}px`);
}

/** The boxes of what a caret touches: the letters on either side of it, or an image. */
function boxesBeside({ startContainer: node, startOffset: offset }: Range): DOMRect[] {
  if (!(node instanceof Text)) {
    const elements = [node.childNodes[offset - 1], node.childNodes[offset]];
    return elements.flatMap((child) =>
      child instanceof Element && child.matches("img, svg") ? [child.getBoundingClientRect()] : [],
    );
  }
  const letter = new Range();
  return [offset - 1, offset].flatMap((start) => {
    if (start < 0 || start >= node.length) return [];
    letter.setStart(node, start);
    letter.setEnd(node, start + 1);
    return [...letter.getClientRects()];
  });
}

/** Whether a letter or an image of the document lies at the point. */
function isOnDocument(article: HTMLElement, x: number, y: number): boolean {
  const caret = document.caretRangeFromPoint(x, y);
  if (!caret || !article.contains(caret.startContainer)) return false;
  return boxesBeside(caret).some(
    (box) => box.left <= x && x <= box.right && box.top <= y && y <= box.bottom,
  );
}

/** Whether the display would cover the document's words, as it can in a narrow pane. */
function coversDocument(): boolean {
  const article = paneArticle("primary");
  if (!article) return false;
  const { left, top, width, height } = hud.getBoundingClientRect();
  // Looked for under a hidden display, which a caret passes through.
  hud.classList.add("over-document");
  for (let x = left + 1; x < left + width; x += PROBE_STEP) {
    for (const y of [top + 1, top + height / 2, top + height - 1]) {
      if (isOnDocument(article, x, y)) return true;
    }
  }
  return false;
}

/** Over the document's words the display stays away, unless the typography menu is open. */
function hideOverDocument(): void {
  hud.classList.toggle("over-document", !pinned && coversDocument());
}

function show(): void {
  if (!isCounted) updateStats();
  if (!active) return;
  if (hud.hidden) {
    hud.hidden = false;
    flushStyles(hud);
  }
  place();
  hideOverDocument();
  hud.classList.add("visible");
  hide.start(HIDE_DELAY_MS, () => pinned || hud.classList.remove("visible"));
}

export function pinReadingHud(): void {
  pinned = true;
  show();
}

export function unpinReadingHud(): void {
  pinned = false;
  show();
}

export function initReadingHud(): void {
  onRendered("primary", forgetStats);
  const pane = paneContainer("primary");
  pane.addEventListener("scroll", show, { passive: true });
  // A window or a split that changes the pane's size moves its corner.
  new ResizeObserver(() => {
    if (hud.hidden) return;
    place();
    hideOverDocument();
  }).observe(pane);
}
