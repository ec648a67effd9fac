import { closest } from "../../base/dom";
import { readRecord, writeRecordMember } from "../../base/settings";
import { getPaneDocument, PANE_NAMES, type PaneName } from "../../host/store";
import { findAnchor, REVEAL_EVENT } from "../../render/anchors";
import { HEADINGS, isFoldable } from "../../render/assemble";
import { BLOCK, topBlocks } from "../../render/blocks";
import { headingLevel } from "../../render/markdown/tokens";
import { isRendering } from "../../render/pane";
import { onRendered, onShown, paneArticle, paneContainer, paneHolding } from "../panes";

const SETTING = "section-fold";

interface SectionFoldState {
  /** For each child of the article, the ids of the headings it lies under, outermost first. */
  elementAncestors: Map<Element, string[]>;
  /** The foldable headings whose sections the next block to come in lies in. */
  open: Element[];
  collapsedSlugs: Set<string>;
  /** Takes the blocks of an article still going in as they come. */
  growth: MutationObserver | null;
}

const emptyState = (): SectionFoldState => ({
  elementAncestors: new Map(),
  open: [],
  collapsedSlugs: new Set(),
  growth: null,
});

const states = { primary: emptyState(), secondary: emptyState() };

/** While find is open everything is shown, and folding is not stored. */
let findModeActive = false;

/** Notes the sections that the next top-level block of the article lies in. */
function take(state: SectionFoldState, child: Element): void {
  if (child.matches(HEADINGS)) {
    const level = headingLevel(child.tagName);
    state.open = state.open.filter(({ tagName }) => headingLevel(tagName) < level);
  }
  state.elementAncestors.set(
    child,
    state.open.map(({ id }) => id),
  );
  if (isFoldable(child)) state.open.push(child);
}

function mark(child: Element, ancestors: string[], collapsedSlugs: Set<string>): void {
  const isHidden = ancestors.some((id) => collapsedSlugs.has(id));
  child.classList.toggle("od-section-hidden", isHidden);
  if (!isFoldable(child)) return;
  const isCollapsed = collapsedSlugs.has(child.id);
  child.classList.toggle("od-collapsed", isCollapsed);
  child.firstElementChild?.setAttribute("aria-expanded", String(!isCollapsed));
}

function applyMarks(name: PaneName): void {
  const { elementAncestors, collapsedSlugs } = states[name];
  for (const [child, ancestors] of elementAncestors) mark(child, ancestors, collapsedSlugs);
}

/**
 * A block that comes in under a folded heading is folded as it comes, before it is ever shown.
 * Top-level blocks come in their containers, each of which is watched from when it comes.
 */
function watchGrowth(name: PaneName, article: HTMLElement): void {
  const state = states[name];
  const takeNew = (child: Element) => {
    take(state, child);
    mark(child, state.elementAncestors.get(child) ?? [], state.collapsedSlugs);
  };
  const growth = new MutationObserver((records) => {
    for (const { addedNodes } of records) {
      for (const node of addedNodes) {
        if (!(node instanceof Element) || state.elementAncestors.has(node)) continue;
        if (node.parentElement !== article || !node.classList.contains(BLOCK)) takeNew(node);
        else {
          growth.observe(node, { childList: true });
          for (const child of node.children) takeNew(child);
        }
      }
    }
  });
  growth.observe(article, { childList: true });
  for (const block of article.children)
    if (block.classList.contains(BLOCK)) growth.observe(block, { childList: true });
  state.growth = growth;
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
  const state = states[name];
  state.elementAncestors = new Map();
  state.open = [];
  for (const child of topBlocks(paneArticle(name))) take(state, child);
  restoreFolds(name);
}

/** An article is folded as its document was from when it is shown, and as it grows. */
function followShownArticle(name: PaneName): void {
  states[name].growth?.disconnect();
  prepareArticle(name);
  const article = paneArticle(name);
  if (article && isRendering(paneContainer(name))) watchGrowth(name, article);
}

/** Once all of it is in, nothing more comes to be taken. */
function finishArticle(name: PaneName): void {
  states[name].growth?.disconnect();
  states[name].growth = null;
  prepareArticle(name);
}

function toggleClickedHeading(name: PaneName, event: MouseEvent): void {
  const heading = closest(event.target, HEADINGS);
  if (!heading?.id || closest(event.target, "a.heading-anchor")) return;
  // The stored rendering that a start shows before the page has rendered was never prepared.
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
    onShown(name, () => followShownArticle(name));
    onRendered(name, () => finishArticle(name));
  }
  document.addEventListener("click", unfoldClickedAnchor, { capture: true });
}
