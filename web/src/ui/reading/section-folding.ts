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

/** A heading whose section the blocks that come next lie in. */
interface OpenSection {
  id: string;
  level: number;
}

interface SectionFoldState {
  /** For each child of the article, the ids of the headings it lies under, outermost first. */
  elementAncestors: Map<Element, string[]>;
  /** Whether the children are noted in `elementAncestors`, as they are once anyone asks. */
  isNoted: boolean;
  /** The sections that the next block to come in lies in, outermost first. */
  open: OpenSection[];
  collapsedSlugs: Set<string>;
  /** Folds the blocks of an article still going in as they come. */
  growth: MutationObserver | null;
}

const emptyState = (): SectionFoldState => ({
  elementAncestors: new Map(),
  isNoted: false,
  open: [],
  collapsedSlugs: new Set(),
  growth: null,
});

const states = { primary: emptyState(), secondary: emptyState() };

/** While find is open everything is shown, and folding is not stored. */
let findModeActive = false;

/** The ids of the sections that the next top-level block lies in, which it may open itself. */
function take(state: SectionFoldState, child: Element): string[] {
  const level = child.matches(HEADINGS) ? headingLevel(child.tagName) : Number.POSITIVE_INFINITY;
  state.open = state.open.filter((section) => section.level < level);
  const ancestors = state.open.map(({ id }) => id);
  if (isFoldable(child)) state.open.push({ id: child.id, level });
  if (state.isNoted) state.elementAncestors.set(child, ancestors);
  return ancestors;
}

function mark(child: Element, ancestors: string[], collapsedSlugs: Set<string>): void {
  const isHidden = ancestors.some((id) => collapsedSlugs.has(id));
  child.classList.toggle("od-section-hidden", isHidden);
  if (!isFoldable(child)) return;
  const isCollapsed = collapsedSlugs.has(child.id);
  child.classList.toggle("od-collapsed", isCollapsed);
  child.firstElementChild?.setAttribute("aria-expanded", String(!isCollapsed));
}

/** Notes the sections of every block that the article has so far. */
function note(name: PaneName): void {
  const state = states[name];
  state.elementAncestors = new Map();
  state.isNoted = true;
  state.open = [];
  for (const child of topBlocks(paneArticle(name))) take(state, child);
}

function applyMarks(name: PaneName): void {
  if (!states[name].isNoted) note(name);
  const { elementAncestors, collapsedSlugs } = states[name];
  for (const [child, ancestors] of elementAncestors) mark(child, ancestors, collapsedSlugs);
}

/**
 * A block that comes in under a folded heading is folded as it comes, before it is ever shown.
 * Top-level blocks come in their containers, each of which is watched from when it comes.
 */
function watchGrowth(name: PaneName, article: HTMLElement): void {
  const state = states[name];
  const fold = (child: Element) => mark(child, take(state, child), state.collapsedSlugs);
  state.open = [];
  for (const child of topBlocks(article)) fold(child);
  const growth = new MutationObserver((records) => {
    for (const { addedNodes } of records) {
      for (const node of addedNodes) {
        if (!(node instanceof Element)) continue;
        if (node.parentElement !== article || !node.classList.contains(BLOCK)) fold(node);
        else {
          growth.observe(node, { childList: true });
          for (const child of node.children) fold(child);
        }
      }
    }
  });
  growth.observe(article, { childList: true });
  for (const block of article.children)
    if (block.classList.contains(BLOCK)) growth.observe(block, { childList: true });
  state.growth = growth;
}

function storedFolds(name: PaneName): Set<string> {
  const stored = readRecord(SETTING)[getPaneDocument(name)?.path ?? ""];
  return new Set(!findModeActive && Array.isArray(stored) ? stored : []);
}

function restoreFolds(name: PaneName): void {
  states[name].collapsedSlugs = storedFolds(name);
  applyMarks(name);
}

function storeFolds(name: PaneName): void {
  const path = getPaneDocument(name)?.path;
  const slugs = [...states[name].collapsedSlugs];
  if (path && !findModeActive) writeRecordMember(SETTING, path, slugs.length ? slugs : undefined);
}

function prepareArticle(name: PaneName): void {
  note(name);
  restoreFolds(name);
}

/**
 * An article is folded as its document was from when it is shown, and as it grows; its blocks are
 * noted for the reading aids once it is all in, or when one of them asks.
 */
function followShownArticle(name: PaneName): void {
  const state = states[name];
  state.growth?.disconnect();
  const article = paneArticle(name);
  if (!article || !isRendering(paneContainer(name))) {
    prepareArticle(name);
    return;
  }
  state.elementAncestors = new Map();
  state.isNoted = false;
  state.collapsedSlugs = storedFolds(name);
  watchGrowth(name, article);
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
  // An article still going in, or the stored rendering of a start, is noted once asked.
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
  if (!states[name].isNoted) note(name);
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
    // In the frame in which it is shown, before it is painted. Done at once, within the render
    // that put it in the pane, it made WebKit's web process abort at times as a long table came in.
    onShown(name, () => requestAnimationFrame(() => followShownArticle(name)));
    onRendered(name, () => finishArticle(name));
  }
  document.addEventListener("click", unfoldClickedAnchor, { capture: true });
}
