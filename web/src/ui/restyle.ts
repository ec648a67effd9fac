// A change to the look of the whole page, such as a theme, made WebKit style every element of the
// document again in one go, seen or not, as `content-visibility` spares only their layout: 2 s
// over 9.5 MB. The blocks out of sight first set their content aside, a few at a time, and take it
// back a few at a time once the change is made, those nearest the screen first. Such a block keeps
// the size of its last showing, and its elements stay where they are for every reading aid.

import { flushStyles } from "../base/dom";
import { delay } from "../base/timer";
import { PANE_NAMES } from "../host/store";
import { BLOCK, DORMANT, OPEN_BLOCK } from "../render/blocks";
import { paneContainer } from "./panes";

/** Also in the stylesheet: what it holds isn't shown, so WebKit neither styles nor lays it out. */
const ASIDE = "od-set-aside";
/**
 * An open block is always laid out, so its content can't be set aside without its size; a dormant
 * one shows none of it already.
 */
const SKIPPED_BLOCKS = `.markdown-body > .${BLOCK}:not(.${OPEN_BLOCK}, .${DORMANT})`;
/** Well beyond what WebKit lays out around the screen, in screen heights. */
const FAR = 2;

const SLICE_MS = 30;
/** Blocks differ enough that a batch sized by cheap ones could hold the page for seconds. */
const MOST_IN_BATCH = 16;

/** Each block set aside, or about to be, with the pane that it lies in. */
const setAside = new Map<HTMLElement, HTMLElement>();
const toSetAside = new Map<HTMLElement, HTMLElement>();
let latest = 0;
/** The change that a later one came before; it is made at once then. */
let pending: (() => void) | undefined;

/** How far a block lies from its pane's screen, in screen heights. */
function distance(block: HTMLElement, pane: HTMLElement): number {
  const screen = pane.getBoundingClientRect();
  const { top, bottom } = block.getBoundingClientRect();
  return Math.max(screen.top - bottom, top - screen.bottom, 0) / Math.max(screen.height, 1);
}

function farBlocks(): [HTMLElement, HTMLElement][] {
  return PANE_NAMES.flatMap((name) => {
    const pane = paneContainer(name);
    const blocks = [...pane.querySelectorAll<HTMLElement>(SKIPPED_BLOCKS)];
    return blocks.flatMap((block) => (distance(block, pane) > FAR ? [[block, pane]] : []));
  }) as [HTMLElement, HTMLElement][];
}

/** How many blocks go at a time: as many as WebKit styles in about a slice. */
class Batches {
  size = 4;

  /** Does `each` to a batch of the blocks, gives the page a turn, and says how many it took. */
  async take(blocks: HTMLElement[], each: (block: HTMLElement) => void): Promise<number> {
    const start = performance.now();
    const batch = blocks.slice(0, this.size);
    for (const block of batch) each(block);
    flushStyles(document.body);
    const took = Math.max(performance.now() - start, 1);
    const wanted = Math.round((this.size * SLICE_MS) / took);
    this.size = Math.max(1, Math.min(2 * this.size, wanted, MOST_IN_BATCH));
    await delay(0);
    return batch.length;
  }
}

function takeBack(block: HTMLElement): void {
  block.classList.remove(ASIDE);
  setAside.delete(block);
}

/** What the reader scrolls to comes back before it is painted. */
function takeBackNear(): void {
  for (const [block, pane] of toSetAside)
    if (distance(block, pane) <= FAR) toSetAside.delete(block);
  for (const [block, pane] of setAside) if (distance(block, pane) <= FAR) takeBack(block);
  if (setAside.size > 0) return;
  for (const name of PANE_NAMES) paneContainer(name).removeEventListener("scroll", takeBackNear);
}

/** Makes the change once the blocks out of sight have set their content aside. */
export async function restyleAll(change: () => void): Promise<void> {
  pending?.();
  pending = change;
  const current = ++latest;
  const batches = new Batches();
  for (const name of PANE_NAMES) {
    paneContainer(name).addEventListener("scroll", takeBackNear, { passive: true });
  }
  for (const [block, pane] of farBlocks()) if (!setAside.has(block)) toSetAside.set(block, pane);
  const setBlockAside = (block: HTMLElement) => {
    block.classList.add(ASIDE);
    setAside.set(block, toSetAside.get(block) as HTMLElement);
    toSetAside.delete(block);
  };
  while (toSetAside.size > 0) {
    await batches.take([...toSetAside.keys()], setBlockAside);
    if (current !== latest) return;
  }
  pending = undefined;
  change();
  while (setAside.size > 0) {
    const byDistance = [...setAside].map(([block, pane]) => ({
      block,
      far: distance(block, pane),
    }));
    byDistance.sort((one, other) => one.far - other.far);
    await batches.take(
      byDistance.map(({ block }) => block),
      takeBack,
    );
    if (current !== latest) return;
  }
  takeBackNear();
}
