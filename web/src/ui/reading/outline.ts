import { closest, flushStyles, isTextField, region } from "../../base/dom";
import { Latest } from "../../base/latest";
import { readFlag, writeFlag } from "../../base/settings";
import { Timer } from "../../base/timer";
import { findAnchor, jumpToAnchor } from "../../render/anchors";
import { isRendering, RENDERED_EVENT, whenWhole } from "../../render/pane";
import { onKeysWhile } from "../input";
import { paneContainer } from "../panes";

const SETTING = "sidebar-visible";
const SLIDE_OUT_MS = 250;

const sidebar = region("#sidebar");
const slideOut = new Timer();

const isShown = () => sidebar.classList.contains("visible");

/**
 * Asked for before the document's outline is in, as while the first screen of a long one shows on
 * its own, the outline shows once it comes, if the render under way brings one.
 */
let isAwaited = false;
const outlineIn = new MutationObserver(() => isAwaited && show());

function show(): void {
  isAwaited = !sidebar.querySelector(".toc");
  if (isAwaited) return;
  slideOut.cancel();
  sidebar.hidden = false;
  flushStyles(sidebar);
  sidebar.classList.add("visible");
  writeFlag(SETTING, true);
}

function hide(): void {
  isAwaited = false;
  sidebar.classList.remove("visible");
  writeFlag(SETTING, false);
  slideOut.start(SLIDE_OUT_MS, () => {
    sidebar.hidden = true;
  });
}

export function toggleOutline(): void {
  if (isShown() || isAwaited) hide();
  else show();
}

function toggleOnAltO(event: KeyboardEvent): void {
  const isAltOnly = event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  if (!isAltOnly || event.key.toLowerCase() !== "o" || isTextField(event.target)) return;
  event.preventDefault();
  toggleOutline();
}

/** Only the entry followed last waits for its heading. */
const follows = new Latest();

/** The outline lists every heading from the start; one still to come is gone to once it is in. */
async function followClickedEntry(event: MouseEvent): Promise<void> {
  const link = closest<HTMLAnchorElement>(event.target, "a");
  if (!link) return;
  event.preventDefault();
  const pane = paneContainer("primary");
  const anchor = link.hash.slice(1);
  const isLatest = follows.begin();
  // Reading goes on from there, so that is where the scrolling keys belong.
  pane.focus({ preventScroll: true });
  if (!findAnchor(pane, anchor) && isRendering(pane)) await whenWhole(pane);
  if (isLatest()) jumpToAnchor(pane, anchor);
}

export function initOutline(): void {
  outlineIn.observe(sidebar, { childList: true });
  // A render that ends without an outline leaves none to wait for.
  paneContainer("primary").addEventListener(RENDERED_EVENT, () => {
    if (!sidebar.querySelector(".toc")) isAwaited = false;
  });
  // The first document's outline comes as it starts to show, long before a long one is all in.
  if (readFlag(SETTING)) show();
  sidebar.addEventListener("click", (event) => void followClickedEntry(event));
  window.addEventListener("keydown", toggleOnAltO);
  onKeysWhile(isShown, { Escape: hide });
}
