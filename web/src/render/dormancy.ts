// Puts the blocks of a pane's article to sleep while they are far from its view, and wakes them as
// they come near (see render/blocks.ts). WebKit skips the layout of a block out of sight, but it
// styled every element of the document and kept each in its render tree: 10 MB of prose and code
// held 480 MB with one block of 655 laid out. A dormant block displays none of its children, and
// keeps the height of its last showing, so that the scroll bar and every offset stay as they were.

import { BLOCK, DORMANT, OPEN_BLOCK, WOKEN_EVENT, wakeBlock, wakeRange } from "./blocks";

/** Blocks within this many screens of the view are awake; further ones go to sleep. */
const SCREENS_AWAKE = 2;
/** A scroll wakes what it brings within this many screens before the frame is painted. */
const SCREENS_WOKEN_AT_ONCE = 1;

/** The blocks of the article that lie within `screens` of the container's view, by halves. */
function blocksNear(container: HTMLElement, article: Element, screens: number): Element[] {
  const blocks = article.children;
  const { top, height } = container.getBoundingClientRect();
  const [above, below] = [top - screens * height, top + (screens + 1) * height];
  let [low, high] = [0, blocks.length];
  while (low < high) {
    const middle = (low + high) >> 1;
    if ((blocks[middle]?.getBoundingClientRect().bottom ?? 0) < above) low = middle + 1;
    else high = middle;
  }
  const near: Element[] = [];
  for (let index = low; index < blocks.length; index++) {
    const block = blocks[index] as Element;
    if (block.getBoundingClientRect().top > below) break;
    near.push(block);
  }
  return near;
}

export class Dormancy {
  readonly #container: HTMLElement;
  readonly #sight: IntersectionObserver;
  readonly #added = new MutationObserver((records) => {
    for (const { addedNodes } of records)
      for (const node of addedNodes) if (isBlock(node)) this.#sight.observe(node);
  });
  #article: HTMLElement | null = null;

  constructor(container: HTMLElement) {
    this.#container = container;
    this.#sight = new IntersectionObserver((entries) => this.#note(entries), {
      root: container,
      rootMargin: `${SCREENS_AWAKE * 100}% 0px`,
    });
    // A jump lands among dormant blocks, which would show empty for a frame.
    container.addEventListener("scroll", () => this.wakeNearView(SCREENS_WOKEN_AT_ONCE), {
      passive: true,
    });
    // A block woken to be read goes back to sleep if it is far from the view.
    container.addEventListener(WOKEN_EVENT, ({ target }) => {
      if (target instanceof Element && target.parentElement === this.#article) {
        this.#sight.unobserve(target);
        this.#sight.observe(target);
      }
    });
  }

  /** The article that the pane shows from now on: what lies near its view wakes at once. */
  follow(article: HTMLElement): void {
    this.#sight.disconnect();
    this.#added.disconnect();
    this.#article = article;
    for (const block of article.children) if (isBlock(block)) this.#sight.observe(block);
    this.#added.observe(article, { childList: true });
    this.wakeNearView(SCREENS_WOKEN_AT_ONCE);
  }

  wakeNearView(screens: number): void {
    const article = this.#article;
    if (!article?.isConnected || !article.querySelector(`:scope > .${DORMANT}`)) return;
    for (const block of blocksNear(this.#container, article, screens)) wakeBlock(block);
  }

  #note(entries: IntersectionObserverEntry[]): void {
    for (const { target, isIntersecting, boundingClientRect } of entries) {
      if (isIntersecting) wakeBlock(target);
      else if (!target.classList.contains(DORMANT) && target instanceof HTMLElement) {
        // The height that it has now stands for it while it sleeps.
        const { height } = boundingClientRect;
        if (height > 0) target.style.containIntrinsicBlockSize = `auto ${height}px`;
        target.classList.add(DORMANT);
      }
    }
  }
}

const isBlock = (node: Node): node is Element =>
  node instanceof Element && node.classList.contains(BLOCK) && !node.classList.contains(OPEN_BLOCK);

/** A block with this class is laid out even out of sight: see markdown.css. */
const LAID_OUT = "od-laid-out";

/**
 * What is copied is read from the blocks that it spans, which wake for it. WebKit copies no text
 * of a block that it skips out of sight, awake or not, so until the copy is made it skips none.
 */
export function wakeCopiedBlocks(): void {
  document.addEventListener(
    "copy",
    () => {
      const selection = getSelection();
      if (!selection || selection.isCollapsed) return;
      const ranges = Array.from({ length: selection.rangeCount }, (_, i) =>
        selection.getRangeAt(i),
      );
      const blocks = ranges.flatMap(wakeRange);
      for (const block of blocks) block.classList.add(LAID_OUT);
      // WebKit's own selection ends where what it showed ended, before the blocks woke.
      selection.removeAllRanges();
      for (const range of ranges) selection.addRange(range);
      requestAnimationFrame(() => {
        for (const block of blocks) block.classList.remove(LAID_OUT);
      });
    },
    { capture: true },
  );
}

/** All of the page, as a selection that its blocks, dormant or not, lie in whole. */
export function selectPage(): void {
  getSelection()?.selectAllChildren(document.body);
}
