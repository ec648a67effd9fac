import { flushStyles, region, textWithout } from "../../base/dom";
import { words } from "../../base/text";
import { Timer } from "../../base/timer";
import { onRendered, paneArticle, paneContainer } from "../panes";

const WORDS_PER_MINUTE = 225;
const HIDE_DELAY_MS = 1800;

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

function show(): void {
  if (!isCounted) updateStats();
  if (!active) return;
  if (hud.hidden) {
    hud.hidden = false;
    flushStyles(hud);
  }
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
  paneContainer("primary").addEventListener("scroll", show, { passive: true });
}
