import { closest } from "../../base/dom";
import { Latest } from "../../base/latest";
import { getPaneDocument } from "../../host/store";
import { scrollToTop, setLocationHash } from "../../render/anchors";
import { boxOf, isShown } from "../../render/blocks";
import { showErrorNotice, showNotice } from "../../render/notice";
import { isRendering, whenWhole } from "../../render/pane";
import { paneArticle, paneContainer } from "../panes";

/** How far below the pane's top a heading rests after it was scrolled to; see markdown.css. */
const RESTING_OFFSET = 48;
const TOLERANCE = 2;

/** The primary pane's headings that have an id, in document order. */
export function anchoredHeadings(): Element[] {
  return [...(paneArticle("primary")?.querySelectorAll(":is(h1, h2, h3, h4, h5, h6)[id]") ?? [])];
}

function distanceFromRest(heading: Element): number {
  const paneTop = paneContainer("primary").getBoundingClientRect().top;
  return boxOf(heading).top - paneTop - RESTING_OFFSET;
}

/**
 * The heading gone to last, and where the pane then stood. Near the end a heading may not reach
 * its resting place, and the keys must still step past it.
 */
let lastVisit: { heading: Element; scrollTop: number } | undefined;

function goTo(heading: Element | undefined): void {
  if (!heading) return;
  scrollToTop(heading);
  setLocationHash(heading.id);
  lastVisit = { heading, scrollTop: paneContainer("primary").scrollTop };
}

const visibleHeadings = () => anchoredHeadings().filter(isShown);

/** Where in the list the last visit stands, while the pane is still where it was left stuck. */
function stuckAt(headings: Element[]): number {
  if (!lastVisit) return -1;
  const { heading, scrollTop } = lastVisit;
  const hasMoved = Math.abs(paneContainer("primary").scrollTop - scrollTop) >= 1;
  return hasMoved || distanceFromRest(heading) <= TOLERANCE ? -1 : headings.indexOf(heading);
}

/** Only the key pressed last waits for a heading still to come. */
const presses = new Latest();

export async function nextHeading(): Promise<void> {
  const isLatest = presses.begin();
  const next = () => {
    const headings = visibleHeadings();
    const stuck = stuckAt(headings);
    return stuck >= 0
      ? headings[stuck + 1]
      : headings.find((heading) => distanceFromRest(heading) > TOLERANCE);
  };
  const pane = paneContainer("primary");
  // Past the last heading in so far, the next one is on its way.
  if (!next() && isRendering(pane)) await whenWhole(pane);
  if (isLatest()) goTo(next());
}

export function previousHeading(): void {
  presses.cancel();
  const headings = visibleHeadings();
  const stuck = stuckAt(headings);
  if (stuck >= 0) goTo(headings[stuck - 1]);
  else if (paneContainer("primary").scrollTop > 0) {
    goTo(headings.findLast((heading) => distanceFromRest(heading) < -TOLERANCE));
  }
}

function copyClickedLink({ target }: MouseEvent): void {
  const href = closest(target, 'a.heading-anchor[href^="#"]')?.getAttribute("href");
  const path = getPaneDocument("primary")?.path;
  if (!href || !path) return;
  navigator.clipboard.writeText(path + href).then(() => showNotice("Link copied"), showErrorNotice);
}

export function initHeadingLinkCopy(): void {
  paneContainer("primary").addEventListener("click", copyClickedLink);
}
