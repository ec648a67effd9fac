// Keeps the block that the reader is on where it is on the screen while the article changes height
// around it: a change of text size, line numbers, focus mode, theme or window size, and a block
// above that is laid out for the first time, and so takes its real height in place of a guess.
// Left to itself, the pane keeps its offset, and the reader lands somewhere else.

import { BLOCK, wake } from "./blocks";

interface Place {
  block: Element;
  /** How far the block's top lies below the pane's. */
  offset: number;
  /** The sizes of the article and the pane then, which another size makes the place out of date. */
  sizes: string;
}

/** The last of the elements whose top lies above `top`, or the first; by halves, as they are in order. */
export function lastAbove(elements: ArrayLike<Element>, top: number): Element | null {
  let [low, high] = [0, elements.length - 1];
  if (high < 0) return null;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if ((elements[middle]?.getBoundingClientRect().top ?? 0) <= top) low = middle;
    else high = middle - 1;
  }
  return elements[low] ?? null;
}

/**
 * The block that the reader reads from, of the one across the pane's top and the one after it: the
 * first that begins on the screen, if it begins high enough.
 */
export function readFrom(across: Element | null, next: Element | null | undefined, pane: DOMRect) {
  const nextTop = next?.getBoundingClientRect().top ?? Number.POSITIVE_INFINITY;
  return next && nextTop >= pane.top && nextTop < pane.top + pane.height / 2 ? next : across;
}

/** The top-level block after this one, in its container or the next. */
function nextBlock(block: Element): Element | null {
  const parent = block.parentElement;
  if (block.nextElementSibling || !parent?.classList.contains(BLOCK))
    return block.nextElementSibling;
  return parent.nextElementSibling?.firstElementChild ?? null;
}

export class PlaceKeeper {
  readonly #container: HTMLElement;
  readonly #isHeld: () => boolean;
  readonly #resizes = new ResizeObserver(() => this.#restore());
  /** A block can grow as another shrinks, which leaves the article as tall as it was. */
  readonly #added = new MutationObserver((records) => {
    for (const { addedNodes } of records)
      for (const node of addedNodes) if (node instanceof Element) this.#resizes.observe(node);
  });
  #article: HTMLElement | null = null;
  #place: Place | null = null;

  /** `isHeld` says when another keeper holds the pane at a place of its own. */
  constructor(container: HTMLElement, isHeld: () => boolean) {
    this.#container = container;
    this.#isHeld = isHeld;
    container.addEventListener("scroll", () => this.#note(), { passive: true });
    this.#resizes.observe(container);
  }

  /** The article that the pane shows from now on. */
  follow(article: HTMLElement): void {
    this.#resizes.disconnect();
    this.#added.disconnect();
    this.#article = article;
    this.#place = null;
    this.#resizes.observe(this.#container);
    this.#resizes.observe(article);
    for (const child of article.children) this.#resizes.observe(child);
    this.#added.observe(article, { childList: true });
  }

  /** For a scroll of the page's own, such as to a match, which makes a new place. */
  release(): void {
    this.#place = null;
  }

  #sizes(): string {
    const { clientWidth, clientHeight } = this.#container;
    return `${this.#article?.offsetHeight} ${clientWidth} ${clientHeight}`;
  }

  /**
   * The reader's place: the top-level block at the pane's top. A scroll that comes of a change of
   * size, as the pane keeps its offset within the shorter article, is no new place: the resize that
   * follows it brings the old one back.
   */
  #note(): void {
    const article = this.#article;
    if (this.#place && this.#place.sizes !== this.#sizes() && !this.#isHeld()) return;
    this.#place = null;
    if (!article?.isConnected || this.#isHeld()) return;
    const pane = this.#container.getBoundingClientRect();
    const outer = lastAbove(article.children, pane.top);
    if (outer) wake(outer);
    const across = outer?.classList.contains(BLOCK) ? lastAbove(outer.children, pane.top) : outer;
    const block = readFrom(across, across && nextBlock(across), pane);
    const offset = block && block.getBoundingClientRect().top - pane.top;
    this.#place = block ? { block, offset: offset ?? 0, sizes: this.#sizes() } : null;
  }

  #restore(): void {
    const place = this.#place;
    if (!place?.block.isConnected || this.#isHeld()) return;
    wake(place.block);
    const top = this.#container.getBoundingClientRect().top;
    const moved = place.block.getBoundingClientRect().top - top - place.offset;
    place.sizes = this.#sizes();
    if (Math.abs(moved) >= 1) this.#container.scrollTop += moved;
  }
}
