import { closest } from "../../base/dom";
import { readRecord, writeRecordMember } from "../../base/settings";
import { getPaneDocument, PANE_NAMES, type PaneName } from "../../host/store";
import { findAnchor, REVEAL_EVENT } from "../../render/anchors";
import { HEADINGS, isFoldable } from "../../render/assemble";
import { topBlocks } from "../../render/blocks";
import { headingLevel } from "../../render/markdown/tokens";
import { onRendered, paneArticle, paneContainer, paneHolding } from "../panes";

const SETTING = "section-fold";

interface SectionFoldState {
  /** For each child of the article, the ids of the headings it lies under, outermost first. */
  elementAncestors: Map<Element, string[]>;
  collapsedSlugs: Set<string>;
}

const emptyState = (): SectionFoldState => ({
  elementAncestors: new Map(),
  collapsedSlugs: new Set(),
});

const states = { primary: emptyState(), secondary: emptyState() };

/** While find is open everything is shown, and folding is not stored. */
let findModeActive = false;

function ancestorsOfChildren(article: Element | null): Map<Element, string[]> {
  const ancestors = new Map<Element, string[]>();
  let open: Element[] = [];
  for (const child of topBlocks(article)) {
    if (child.matches(HEADINGS)) {
      open = open.filter(({ tagName }) => headingLevel(tagName) < headingLevel(child.tagName));
    }
    ancestors.set(
      child,
      open.map(({ id }) => id),
    );
    if (isFoldable(child)) open.push(child);
  }
  return ancestors;
}

function applyMarks(name: PaneName): void {
  const { elementAncestors, collapsedSlugs } = states[name];
  for (const [child, ancestors] of elementAncestors) {
    const isHidden = ancestors.some((id) => collapsedSlugs.has(id));
    child.classList.toggle("od-section-hidden", isHidden);
    if (!isFoldable(child)) continue;
    const isCollapsed = collapsedSlugs.has(child.id);
    child.classList.toggle("od-collapsed", isCollapsed);
    child.firstElementChild?.setAttribute("aria-expanded", String(!isCollapsed));
  }
}

function restoreFolds(name: PaneName): void {
  const stored = readRecord(SETTING)[getPaneDocument(name)?.path ?? ""];
  states[name].collapsedSlugs = new Set(!findModeActive && Array.isArray(stored) ? stored : []);
  applyMarks(name);
}

function storeFolds(name: PaneName): void {
  const path = getPaneDocument(name)?.path;
  const slugs = [...states[name].collapsedSlugs];
  if (path && !findModeActive) writeRecordMember(SETTING, path, slugs.length ? slugs : undefined);
}

function prepareArticle(name: PaneName): void {
  states[name].elementAncestors = ancestorsOfChildren(paneArticle(name));
  restoreFolds(name);
}

function toggleClickedHeading(name: PaneName, event: MouseEvent): void {
  const heading = closest(event.target, HEADINGS);
  if (!heading?.id || closest(event.target, "a.heading-anchor")) return;
  // A document still going in folds as far as it has got; the end of its render folds the rest.
  if (!states[name].elementAncestors.has(heading)) prepareArticle(name);
  const { elementAncestors, collapsedSlugs } = states[name];
  if (!elementAncestors.has(heading)) return;
  event.preventDefault();
  if (!collapsedSlugs.delete(heading.id)) collapsedSlugs.add(heading.id);
  storeFolds(name);
  applyMarks(name);
}

/** Unfolds the sections around an element until the next render. True when any was folded. */
export function unfoldTo(target: Element): boolean {
  const name = paneHolding(target);
  const block = target.closest(".markdown-body > .od-block > *, .markdown-body > *");
  if (!name || !block) return false;
  const { elementAncestors, collapsedSlugs } = states[name];
  const unfolded = elementAncestors.get(block)?.filter((id) => collapsedSlugs.delete(id)) ?? [];
  if (unfolded.length > 0) applyMarks(name);
  return unfolded.length > 0;
}

/** A link outside the panes is the outline's, and the outline is the primary pane's. */
function unfoldClickedAnchor({ target }: MouseEvent): void {
  const link = closest(target, 'a[href^="#"]');
  if (!link) return;
  const name = paneHolding(link) ?? "primary";
  const anchor = findAnchor(paneContainer(name), link.getAttribute("href")?.slice(1) ?? "");
  if (anchor && unfoldTo(anchor)) storeFolds(name);
}

function setFindMode(active: boolean): void {
  if (findModeActive === active) return;
  findModeActive = active;
  for (const name of PANE_NAMES) restoreFolds(name);
}

export const enterFindMode = () => setFindMode(true);
export const exitFindMode = () => setFindMode(false);

export function initSectionFolding(): void {
  for (const name of PANE_NAMES) {
    const container = paneContainer(name);
    container.addEventListener("click", (event) => toggleClickedHeading(name, event));
    container.addEventListener(REVEAL_EVENT, ({ target }) => unfoldTo(target as Element));
    onRendered(name, () => prepareArticle(name));
  }
  document.addEventListener("click", unfoldClickedAnchor, { capture: true });
}
