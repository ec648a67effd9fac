import { nextFrame, painted } from "../base/dom";
import { Latest } from "../base/latest";
import { delay } from "../base/timer";
import type { VerifyFinding } from "../document/verify/finding";
import type { PaneState } from "../host/store";
import type { OpenedDocument } from "../host/types";
import type { FindingsTaker } from "../worker/worker-job";
import { articleIn, buildArticle, imagesSettled, isLongDocument } from "./article";
import { renderDiagrams } from "./diagrams/render";
import { Dormancy } from "./dormancy";
import { friendlyErrorMessage } from "./errors";
import { installLinkHandler } from "./link-clicks";
import { openingOf } from "./opening";
import { buildOutline, showOutline } from "./outline";
import { PlaceKeeper } from "./place-keeper";
import { emptyView, errorView } from "./placeholders";
import { type LinePlace, linePlaceOf, placeKept } from "./reading-place";
import { ScrollKeeper, type ScrollTarget } from "./scroll-keeper";
import {
  forgetStoredRendering,
  keepRendering,
  snapshotOf,
  storedArticleIn,
  storedHeights,
} from "./stored-rendering";

/** Dispatched on a pane's container at the end of every render, whatever it showed. */
export const RENDERED_EVENT = "ondrel:rendered";
/** Dispatched on a pane's container when a view goes into it, before a long article is all in. */
export const SHOWN_EVENT = "ondrel:shown";

interface PaneRenderRecord {
  readonly container: HTMLElement;
  readonly renders: Latest;
  readonly scroll: ScrollKeeper;
  readonly place: PlaceKeeper;
  readonly dormancy: Dormancy;
  pendingAnchor: string | null;
  finished: Promise<unknown>;
  isRendering: boolean;
}

const records = new WeakMap<HTMLElement, PaneRenderRecord>();

/** The path of the document of each view that a render put into a pane; null for none. */
const shownPaths = new WeakMap<Element, string | null>();

/** The document that the pane shows: that of the view that its last render put in, if any. */
function shownPath({ container }: PaneRenderRecord): string | null {
  for (const child of container.children) {
    const path = shownPaths.get(child);
    if (path !== undefined) return path;
  }
  return null;
}

function recordOf(container: HTMLElement): PaneRenderRecord {
  let record = records.get(container);
  if (!record) {
    const scroll = new ScrollKeeper(container);
    record = {
      container,
      renders: new Latest(),
      scroll,
      place: new PlaceKeeper(container, () => scroll.target !== null),
      dormancy: new Dormancy(container),
      pendingAnchor: null,
      finished: Promise.resolve(),
      isRendering: false,
    };
    records.set(container, record);
    installLinkHandler(container);
  }
  return record;
}

const paneNameOf = (container: HTMLElement) => container.dataset.pane ?? "primary";

/** Whoever wants a document of the primary pane verified, and how it takes the findings. */
let findingsTakerFor: (document: OpenedDocument) => FindingsTaker | null = () => null;

/** A render of the primary pane then verifies its document on the way, when `takerFor` asks. */
export function verifyWhileRendering(takerFor: typeof findingsTakerFor): void {
  findingsTakerFor = takerFor;
}

/** A document that is rendered again stays where it is; a new one goes to its saved position. */
function aimScroll(record: PaneRenderRecord, { path, savedScroll }: OpenedDocument): void {
  const { scroll, pendingAnchor: anchor } = record;
  if (anchor) scroll.aim({ anchor }, path);
  else if (path !== scroll.document) {
    const offset = savedScroll ?? 0;
    const place = offset > 0 ? placeKept(path, offset) : null;
    scroll.aim(place ? { offset, place } : { offset }, path);
  } else scroll.aim(scroll.target);
}

/** `outline` left out keeps the outline that the pane's document has now. */
function show(record: PaneRenderRecord, view: HTMLElement, outline?: HTMLElement | null): void {
  const { container } = record;
  // Taken out and put back, a view already in the pane would be laid out anew, all of it.
  if (view.parentNode === container) {
    while (container.firstChild !== view) container.firstChild?.remove();
    while (view.nextSibling) view.nextSibling.remove();
  } else container.replaceChildren(view);
  record.place.follow(view);
  record.dormancy.follow(view);
  shownPaths.set(view, record.scroll.document);
  if (paneNameOf(record.container) === "primary" && outline !== undefined) showOutline(outline);
  record.container.dispatchEvent(new Event(SHOWN_EVENT));
}

function showPlaceholder(record: PaneRenderRecord, view: HTMLElement, path: string | null): void {
  record.scroll.aim(null, path);
  show(record, view, null);
}

/**
 * A new document that opens at its top, or a long one rendered again while the pane is at its very
 * top: the first page is all that the reader sees of either for a while.
 */
function startsAtTop(record: PaneRenderRecord, document: OpenedDocument) {
  const { target, position } = record.scroll;
  if (document.path !== shownPath(record))
    return target !== null && "offset" in target && target.offset === 0;
  return isLongDocument(document.content) && "offset" in position && position.offset === 0;
}

/**
 * A document takes a while to render whole, in which the reader can begin on its first page. One
 * rendered again comes with its diagrams drawn, as the whole does, so that nothing jumps, and
 * keeps its outline meanwhile, which the whole then brings up to date.
 */
async function showOpening(
  record: PaneRenderRecord,
  document: OpenedDocument,
  isCurrent: () => boolean,
): Promise<void> {
  const isNew = document.path !== shownPath(record);
  const content = openingOf(document.content);
  const built = content && (await buildArticle({ ...document, content }, isCurrent));
  if (!built) return;
  const pane = paneNameOf(record.container);
  if (!isNew) await renderDiagrams(built.article, pane, document.root, isCurrent);
  if (!isCurrent()) return;
  show(record, built.article, isNew ? null : undefined);
  record.container.scrollTop = 0;
  record.scroll.aim(null);
  await painted();
}

/** A long article that has yet to reach the reader's place grows out of sight with this class. */
const GROWING = "od-growing";

/**
 * Shows a long article that is still growing once it reaches a screen below the reader's place,
 * and `prepare` has made ready what it has by then, or when `showNow` is called. Shown sooner, the
 * pane would follow its growing end through places that the reader never was; until then, what
 * the pane showed stays, and the article grows out of sight below it.
 */
function showOnReaching(
  container: HTMLElement,
  article: HTMLElement,
  place: ScrollTarget,
  { show, prepare }: { show: () => void; prepare?: () => Promise<unknown> },
) {
  const offset = "offset" in place ? place.offset : 0;
  const reaches = () => offset === 0 || article.offsetHeight >= offset + 2 * container.clientHeight;
  let isShown = false;
  let isDropped = false;
  const showNow = () => {
    if (isShown || isDropped) return;
    isShown = true;
    resizes.disconnect();
    article.classList.remove(GROWING);
    show();
  };
  // Called once: at once, or by the observer, which it stops.
  const reached = () => {
    resizes.disconnect();
    // What fails to be made ready shows as it is.
    if (prepare) void prepare().then(showNow, showNow);
    else showNow();
  };
  const resizes = new ResizeObserver(() => reaches() && reached());
  article.classList.add(GROWING);
  container.append(article);
  if (reaches()) reached();
  else resizes.observe(article);
  return {
    showNow,
    /** For a render that went stale: an article that was never shown goes. */
    drop: () => {
      isDropped = true;
      resizes.disconnect();
      if (!isShown) article.remove();
    },
  };
}

/** A long document rendered again shows once it reaches this far below the blocks in view. */
const BLOCKS_BEYOND_VIEW = 2;

/**
 * How many of the blocks of the pane's article reach down to a screen below what it shows. Those
 * hidden in a folded section count as above, so that the answer errs towards more.
 */
function blocksInView(container: HTMLElement): number {
  const blocks = articleIn(container)?.children ?? [];
  const bottom = container.getBoundingClientRect().bottom + container.clientHeight;
  let [low, high] = [0, blocks.length];
  while (low < high) {
    const middle = (low + high) >> 1;
    if ((blocks[middle]?.getBoundingClientRect().top ?? 0) < bottom) low = middle + 1;
    else high = middle;
  }
  return low + BLOCKS_BEYOND_VIEW;
}

/** The heights of the article's children, laid out or not. */
const heightsOf = (article: HTMLElement) =>
  Array.from(article.children, (child) => child.getBoundingClientRect().height);

/** Taking about this many elements out of the page takes a few milliseconds. */
const TAKEN_OUT_AT_ONCE = 2000;

/**
 * Takes the blocks of a long article beyond the first `kept` out of the page, a few at a time,
 * until `until` settles. Taken out all at once, they held the page for a tenth of a second or more,
 * just as the article's successor went in; while that is parsed, the page has time to spare. What
 * the reader sees stays as it was.
 */
async function takeOutBeyond(article: HTMLElement, kept: number, until: Promise<unknown>) {
  let isOver = false;
  const over = () => {
    isOver = true;
  };
  until.then(over, over);
  // WebKit counts an element's children afresh each time it is asked, so it is asked once a turn.
  let left = article.childElementCount;
  while (!isOver && left > kept) {
    for (let count = 0; left > kept && count < TAKEN_OUT_AT_ONCE; left--) {
      const last = article.lastElementChild as Element;
      count += 1 + last.getElementsByTagName("*").length;
      while (article.lastChild !== last) article.lastChild?.remove();
      last.remove();
    }
    await delay(0);
    left = article.childElementCount;
  }
}

// What the pane shows stays until its successor is ready, so a reload neither flickers nor loses
// the scroll position to an emptied pane.
async function renderDocument(
  record: PaneRenderRecord,
  document: OpenedDocument,
  isCurrent: () => boolean,
): Promise<void> {
  aimScroll(record, document);
  const stored = storedArticleIn(record.container, document.path);
  // The opening that this render may show first doesn't make it a reload.
  const isReload = document.path === shownPath(record) && !stored;
  // Rendering a long document keeps the page busy for a while: first let the reader see the
  // stored rendering whole, its images too.
  if (stored) await imagesSettled(stored).then(painted);
  // One action can change the store twice; only the last change is worth parsing for.
  await Promise.resolve();
  if (isCurrent() && !stored && startsAtTop(record, document)) {
    await showOpening(record, document, isCurrent);
  } else if (isCurrent() && !stored && document.path !== shownPath(record)) {
    // Another document would stand under this one's name meanwhile, and the reading aids would
    // find their way about it: what the pane showed stays only while it is this document.
    record.container.replaceChildren();
    if (paneNameOf(record.container) === "primary") showOutline(null);
  }
  if (!isCurrent()) return;
  const rerender =
    isReload && isLongDocument(document.content)
      ? { blocksInView: blocksInView(record.container) }
      : undefined;
  const pane = paneNameOf(record.container);
  const taker = pane === "primary" ? findingsTakerFor(document) : null;
  // A render that went stale, or failed, leaves its document to be verified as if it had none.
  const takeFindings = taker
    ? (found: VerifyFinding[] | null) => taker(isCurrent() ? found : null)
    : undefined;
  const old = articleIn(record.container);
  const heights = isReload && old ? heightsOf(old) : storedHeights(document.path);
  const building = buildArticle(document, isCurrent, { rerender, takeFindings, heights });
  if (rerender && old) void takeOutBeyond(old, rerender.blocksInView, building);
  const built = await building.catch((failure: unknown) => {
    takeFindings?.(null);
    throw failure;
  });
  if (!built) return;
  const { article, outline, rest } = built;
  const drawDiagrams = () => renderDiagrams(article, pane, document.root, isCurrent);
  // A new document is readable before its diagrams are drawn; a reloaded one would jump about,
  // and so would one that its stored rendering shows already. Such a document comes with the
  // diagrams that it has by then drawn, and a long one draws the rest once it is whole.
  const isSteady = document.path === shownPath(record) || stored !== null;
  const diagrams = rest && !isSteady ? null : drawDiagrams();
  if (isSteady) await diagrams;
  if (!isCurrent()) return;

  if (stored) forgetStoredRendering();
  const place = record.scroll.position;
  record.scroll.aim(place);
  const showArticle = () => {
    show(record, article, buildOutline(outline));
    record.scroll.hold(article);
  };
  if (rest) {
    // A long document goes on growing in the page, where it is laid out a piece at a time.
    const prepare = isSteady ? drawDiagrams : undefined;
    const growing = showOnReaching(record.container, article, place, {
      show: showArticle,
      prepare,
    });
    if (!(await rest())) return growing.drop();
    // A steady one shows once all of it is drawn; a new one draws what it has left once shown.
    if (isSteady) await drawDiagrams();
    if (!isCurrent()) return growing.drop();
    growing.showNow();
    if (!isSteady) await drawDiagrams();
  } else {
    showArticle();
    await diagrams;
  }
  const snapshot = pane === "primary" ? snapshotOf(document, article) : null;
  void record.scroll.releaseWhenSettled(article).then(() => snapshot && keepRendering(snapshot));
}

async function render(record: PaneRenderRecord, pane: PaneState | null): Promise<void> {
  const isCurrent = record.renders.begin();
  const document = pane?.document ?? null;
  const path = document?.path ?? null;
  // Until its document arrives, a stored rendering is what the pane shows: nothing is rendered.
  if (!pane?.error && !document && storedArticleIn(record.container)) return;
  try {
    if (pane?.error) showPlaceholder(record, errorView(pane.error.message), path);
    else if (document) await renderDocument(record, document, isCurrent);
    else showPlaceholder(record, emptyView(), null);
  } catch (error) {
    if (isCurrent()) showPlaceholder(record, errorView(friendlyErrorMessage(error)), path);
    throw error;
  } finally {
    if (isCurrent()) record.container.dispatchEvent(new Event(RENDERED_EVENT));
  }
}

/**
 * Shows a pane's document, error or empty view. Renders may overlap: only the newest leaves its
 * output. Settles when diagrams are drawn; a failure is shown in the pane and also rejects.
 */
export function renderPane(pane: PaneState | null, container: HTMLElement): Promise<void> {
  const record = recordOf(container);
  const rendering = render(record, pane);
  record.pendingAnchor = null;
  const finished = rendering.catch(() => {});
  record.finished = finished;
  record.isRendering = true;
  void finished.then(() => {
    if (record.finished === finished) record.isRendering = false;
  });
  return rendering;
}

/**
 * Whether a render of the container is under way, its document still going in: the reading aids
 * then act on all of it once it is in, as `whenRendered` tells.
 */
export function isRendering(container: HTMLElement): boolean {
  return recordOf(container).isRendering;
}

/**
 * Resolves once the container's document is all in and its last blocks, which lie out of sight,
 * have a place in the layout that can be scrolled to: they get one at the next frame.
 */
export async function whenWhole(container: HTMLElement): Promise<void> {
  await whenRendered(container);
  await nextFrame();
}

/** Resolves when the container has no render under way. */
export async function whenRendered(container: HTMLElement): Promise<void> {
  const record = recordOf(container);
  for (let awaited: Promise<unknown> | undefined; awaited !== record.finished; await awaited) {
    awaited = record.finished;
  }
}

/** The container's next render scrolls to that anchor. */
export function setPendingAnchor(anchor: string | null, container: HTMLElement): void {
  recordOf(container).pendingAnchor = anchor;
}

/** The offset that the pane's document has, or is about to get. */
export function scrollOffsetOf(container: HTMLElement): number {
  const { position } = recordOf(container).scroll;
  return "offset" in position ? position.offset : container.scrollTop;
}

/**
 * The numbered block that the pane shows at its top, or is about to: what the offset stands for
 * in another layout. None for a render of another document still under way.
 */
export function linePlaceIn(container: HTMLElement): LinePlace | null {
  const record = recordOf(container);
  const { target } = record.scroll;
  if (target && "place" in target && target.place) return target.place;
  if (target !== null || shownPath(record) !== record.scroll.document) return null;
  return linePlaceOf(container);
}

/** To be called before scrolling a pane that may have just been rendered. */
export function releaseScroll(container: HTMLElement): void {
  const record = recordOf(container);
  record.scroll.aim(null);
  record.place.release();
}
