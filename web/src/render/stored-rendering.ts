// What the page keeps of each rendering of the primary pane, so that the next start can show the
// reader's place in the document before the page's scripts have run. The host puts the blocks
// that were in view into the pane, between spacers as tall as the rest.

import { storeRendering } from "../host/commands";
import { isStdinDocument, type OpenedDocument } from "../host/types";
import { DORMANT } from "./blocks";
import { hasRoomToSend } from "./memory-watch";

declare global {
  /** The settings that change how a document looks, as one text; defined by the page itself. */
  var currentLook: (() => string) | undefined;
  /** Set by the page's first script when the host's rendering is on show. */
  var storedRendering:
    | { path: string; article: HTMLElement; digest: string; heights?: number[] }
    | undefined;
}

/**
 * The digest of the rendering that the host showed at the start. The page's own rendering of the
 * same text is most likely the same, and then isn't sent back: on its way to the disk, one of
 * 1.2 MB held some 25 MB of the two processes' memory for seconds.
 */
let shownDigest: { path: string; digest: string } | null = null;

/** The stored rendering while the container shows it; only that of `path` when one is given. */
export function storedArticleIn(container: HTMLElement, path?: string): HTMLElement | null {
  const stored = globalThis.storedRendering;
  if (stored?.article.parentElement !== container) return null;
  return path === undefined || stored.path === path ? stored.article : null;
}

/** The heights that the blocks of the stored rendering of `path` had, each in its place. */
export function storedHeights(path: string): number[] | undefined {
  const stored = globalThis.storedRendering;
  return stored?.path === path ? stored.heights : undefined;
}

export function forgetStoredRendering(): void {
  const stored = globalThis.storedRendering;
  if (stored) shownDigest = { path: stored.path, digest: stored.digest };
  globalThis.storedRendering = undefined;
}

/** For a start whose first document turned out to be another, or none. */
export function discardStoredRendering(container: HTMLElement): boolean {
  const article = storedArticleIn(container);
  article?.remove();
  forgetStoredRendering();
  return article !== null;
}

/** Layout keeps lengths in 64ths of a pixel, cut towards zero. */
function asLaidOut(length: string): number {
  return Math.trunc(Number.parseFloat(length) * 64) / 64;
}

/** The block's border box from the article's top, and its margins above and below. */
function boxOf(block: Element, articleTop: number): number[] {
  const { top, bottom } = block.getBoundingClientRect();
  const { marginTop, marginBottom } = getComputedStyle(block);
  return [top - articleTop, bottom - articleTop, asLaidOut(marginTop), asLaidOut(marginBottom)];
}

/** In the order of their names: the page sets them in another order on a start that shows one. */
function declarationsOf(style: CSSStyleDeclaration): string {
  const names = Array.from(style).sort();
  return names.map((name) => `${name}: ${style.getPropertyValue(name)};`).join(" ");
}

export interface Snapshot {
  document: OpenedDocument;
  article: HTMLElement;
  /** Each block of the article as rendering left it, before the reading aids added to it. */
  blocks: string[];
  /** The settings that the blocks were rendered under. */
  look: string;
}

/**
 * A rendering longer than this isn't kept. On its way to the disk the page and the host each hold
 * it several times over: for 27 MB of text and HTML that was 480 MB, for a start that has to read
 * and compare all of it again.
 */
const LONGEST_KEPT = 8 * 1024 * 1024;

/**
 * A block's height from its last showing differs from one showing to the next, and isn't kept in
 * its HTML; the guess from its lines, which stands for it out of sight, is. Whether it sleeps
 * depends on where the reader was, and isn't kept either.
 */
function withoutHeight(block: Element): string {
  if (!(block instanceof HTMLElement)) return block.outerHTML;
  if (!block.style.containIntrinsicBlockSize && !block.classList.contains(DORMANT))
    return block.outerHTML;
  const shell = block.cloneNode(false) as HTMLElement;
  shell.style.removeProperty("contain-intrinsic-block-size");
  shell.classList.remove(DORMANT);
  const html = shell.outerHTML;
  const end = html.lastIndexOf("</");
  return html.slice(0, end) + block.innerHTML + html.slice(end);
}

/** None for piped text, which can't be opened again, and none for a rendering too long to keep. */
export function snapshotOf(document: OpenedDocument, article: HTMLElement): Snapshot | null {
  if (isStdinDocument(document) || !globalThis.currentLook) return null;
  const blocks: string[] = [];
  let length = document.content.length;
  for (const block of article.children) {
    const html = withoutHeight(block);
    length += html.length;
    if (length > LONGEST_KEPT) return null;
    blocks.push(html);
  }
  return { document, article, blocks, look: globalThis.currentLook() };
}

/**
 * Measured once the article has settled, so that the places are those that a reader saw. A setting
 * changed in the meantime may have changed the blocks or their places: such a rendering isn't kept.
 */
export async function keepRendering({ document, article, blocks, look }: Snapshot): Promise<void> {
  const container = article.parentElement;
  if (!container || article.childElementCount !== blocks.length) return;
  if (globalThis.currentLook?.() !== look) return;
  const root = globalThis.document.documentElement;
  const box = article.getBoundingClientRect();
  const layout = {
    width: innerWidth,
    height: innerHeight,
    theme: root.dataset.theme,
    style: declarationsOf(root.style),
    offset: box.top - container.getBoundingClientRect().top + container.scrollTop,
    end: box.height,
    boxes: Array.from(article.children, (block) => boxOf(block, box.top)),
  };
  const html = JSON.stringify(blocks);
  const measured = JSON.stringify(layout);
  // Blocks that the reader has seen since have their own heights now, in place of guesses: the
  // same blocks are kept again for their layout alone.
  const blocksDigest = digestOf([document.content, html, look]);
  const digest = blocksDigest + digestOf([measured]);
  const shown = shownDigest?.path === document.path ? shownDigest.digest : "";
  shownDigest = null;
  if (shown === digest) {
    performance.mark("rendering-unchanged");
    return;
  }
  // Sending a long rendering takes memory for a while, which a huge document may not have left.
  const length = document.content.length + html.length + measured.length;
  if (!(await hasRoomToSend(length))) {
    performance.mark("rendering-not-kept");
    return;
  }
  performance.mark(shown.startsWith(blocksDigest) ? "rendering-relaid" : "rendering-kept");
  await storeRendering(document.path, document.content, html, look, measured, digest).catch(
    () => {},
  );
}

/** Two hashes of 32 bits, each text's length with it: some 10 ms for a rendering of 1.2 MB. */
function digestOf(texts: string[]): string {
  let [first, second] = [0x811c9dc5, 0x9747b28c];
  for (const text of texts) {
    for (let index = 0; index < text.length; index++) {
      const unit = text.charCodeAt(index);
      first = Math.imul(first ^ unit, 0x01000193);
      second = Math.imul(second ^ unit, 0x5bd1e995);
    }
    first = Math.imul(first ^ text.length, 0x01000193);
    second = Math.imul(second ^ text.length, 0x5bd1e995);
  }
  return [first, second].map((hash) => (hash >>> 0).toString(16).padStart(8, "0")).join("");
}
