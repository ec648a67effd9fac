import { closest, flushStyles, isTextField, region } from "../../base/dom";
import { readFlag, writeFlag } from "../../base/settings";
import { Timer } from "../../base/timer";
import { jumpToAnchor } from "../../render/anchors";
import { RENDERED_EVENT } from "../../render/pane";
import { onKeysWhile } from "../input";
import { paneContainer } from "../panes";

const SETTING = "sidebar-visible";
const SLIDE_OUT_MS = 250;

const sidebar = region("#sidebar");
const slideOut = new Timer();

const isShown = () => sidebar.classList.contains("visible");

function show(): void {
  if (!sidebar.querySelector(".toc")) return;
  slideOut.cancel();
  sidebar.hidden = false;
  flushStyles(sidebar);
  sidebar.classList.add("visible");
  writeFlag(SETTING, true);
}

function hide(): void {
  sidebar.classList.remove("visible");
  writeFlag(SETTING, false);
  slideOut.start(SLIDE_OUT_MS, () => {
    sidebar.hidden = true;
  });
}

export function toggleOutline(): void {
  if (isShown()) hide();
  else show();
}

function toggleOnAltO(event: KeyboardEvent): void {
  const isAltOnly = event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  if (!isAltOnly || event.key.toLowerCase() !== "o" || isTextField(event.target)) return;
  event.preventDefault();
  toggleOutline();
}

function followClickedEntry(event: MouseEvent): void {
  const link = closest<HTMLAnchorElement>(event.target, "a");
  if (!link) return;
  event.preventDefault();
  jumpToAnchor(paneContainer("primary"), link.hash.slice(1));
  // Reading goes on from there, so that is where the scrolling keys belong.
  paneContainer("primary").focus({ preventScroll: true });
}

export function initOutline(): void {
  if (readFlag(SETTING)) {
    paneContainer("primary").addEventListener(RENDERED_EVENT, show, { once: true });
  }
  sidebar.addEventListener("click", followClickedEntry);
  window.addEventListener("keydown", toggleOnAltO);
  onKeysWhile(isShown, { Escape: hide });
}
