// The article's top-level blocks go into containers of a few hundred lines each, which WebKit lays
// out only while they are near the screen (`content-visibility: auto`, in the stylesheet). Laid out
// flat, every element of a long document was styled, laid out and kept in layout, seen or not:
// 10 MB of highlighted code took 700 MB or more in a bare web view, and 350 MB in such blocks.
// WebKit still styles what it skips and keeps it in its render tree, so a block far from the view
// is dormant besides: its children aren't displayed, and it keeps the height that it had (see
// render/dormancy.ts). What reads the layout of what a block holds wakes it first, here.

import { el } from "../base/dom";

export const BLOCK = "od-block";
export const OPEN_BLOCK = "od-block-open";
export const DORMANT = "od-dormant";
/** Bubbles from a block that wakes, for what could only be measured once it shows. */
export const WOKEN_EVENT = "ondrel:woken";

/** A container is full once it holds this many elements or this many lines of text. */
const MOST_ELEMENTS = 1500;
const MOST_LINES = 300;
/** Roughly how many characters of prose a line holds, at the usual width. */
const LINE_LENGTH = 75;

/**
 * A rough height, in lines, of what hasn't been laid out yet: what it takes on the screen until it
 * has been shown once, after which the container keeps the height that it had.
 */
function linesOf(element: Element): number {
  const text = element.textContent ?? "";
  if (element.matches("pre, .code-block-wrap")) return text.split("\n").length + 2;
  return Math.ceil(text.length / LINE_LENGTH) + 1;
}

/** A slice of long code keeps the height of its lines while it is out of sight. */
export function sizeCodeSlices(made: ParentNode): void {
  for (const slice of made.querySelectorAll<HTMLElement>(".code-slice")) {
    const lines = (slice.textContent?.split("\n").length ?? 1) - 1;
    slice.style.setProperty("--lines", String(lines));
  }
}

/** Fills the containers of an article in order; the last one takes what comes next. */
export class Blocks {
  readonly #article: ParentNode;
  /** The heights that the article's children had when it was last shown, each in its place. */
  readonly #heights: readonly number[];
  #block: HTMLElement | null = null;
  #elements = 0;
  #lines = 0;

  constructor(article: ParentNode, heights: readonly number[] = []) {
    this.#article = article;
    this.#heights = heights;
  }

  add(made: ParentNode): void {
    for (let child = made.firstChild; child; child = made.firstChild) {
      // The white space between blocks goes with the one before it: a block begins with one.
      if (!(child instanceof Element)) {
        (this.#block ?? this.#current()).append(child);
        continue;
      }
      const block = this.#current();
      block.append(child);
      this.#elements += 1 + child.getElementsByTagName("*").length;
      this.#lines += linesOf(child);
      block.style.setProperty("--lines", String(this.#lines));
    }
  }

  /**
   * A long container, such as a code block that comes a slice at a time, takes a block of its own
   * that is always laid out: its slices are what WebKit skips while they are out of sight.
   */
  addContainer(made: ParentNode): void {
    this.#block = el("div", { class: `${BLOCK} ${OPEN_BLOCK}` });
    this.#article.appendChild(this.#block);
    this.#block.append(made);
    [this.#elements, this.#lines] = [MOST_ELEMENTS, MOST_LINES];
  }

  #current(): HTMLElement {
    if (this.#block && this.#elements < MOST_ELEMENTS && this.#lines < MOST_LINES)
      return this.#block;
    const height = this.#heights[this.#article.childElementCount];
    this.#block = el("div", { class: `${BLOCK} ${DORMANT}` });
    // A block with the height of its last showing, rather than a guess, keeps the reader's place.
    if (height) this.#block.style.containIntrinsicBlockSize = `auto ${height}px`;
    [this.#elements, this.#lines] = [0, 0];
    this.#article.appendChild(this.#block);
    return this.#block;
  }
}

/** The article's own blocks, which lie in its containers, and whatever lies beside them. */
export function topBlocks(article: Element | null): Element[] {
  const blocks: Element[] = [];
  for (const child of article?.children ?? []) {
    if (child.classList.contains(BLOCK)) blocks.push(...child.children);
    else blocks.push(child);
  }
  return blocks;
}

const dormantBlockOf = (node: Node): Element | null =>
  (node instanceof Element ? node : node.parentElement)?.closest(`.${DORMANT}`) ?? null;

/** Wakes a dormant block, and says so to what could not be measured while it slept. */
export function wakeBlock(block: Element): void {
  if (!block.classList.contains(DORMANT)) return;
  block.classList.remove(DORMANT);
  block.dispatchEvent(new Event(WOKEN_EVENT, { bubbles: true }));
}

/** Wakes the block that holds the node, if it is dormant, so that its layout can be read. */
export function wake(node: Node): void {
  const block = dormantBlockOf(node);
  if (!block) return;
  wakeBlock(block);
  // WebKit lays out what it skips out of sight only when asked where something in it lies: a
  // scroll to it, asked first, went nowhere.
  (node instanceof Element ? node : node.parentElement)?.getBoundingClientRect();
}

/** Wakes every block that the range touches, as before the selection is copied; those it gives. */
export function wakeRange(range: Range): Element[] {
  const root = range.commonAncestorContainer;
  const holder = (root instanceof Element ? root : root.parentElement)?.closest(`.${BLOCK}`);
  const within = root instanceof Element || root instanceof Document ? root : null;
  const blocks = holder
    ? [holder]
    : [...(within?.querySelectorAll(`.${BLOCK}`) ?? [])].filter((block) =>
        range.intersectsNode(block),
      );
  for (const block of blocks) wakeBlock(block);
  return blocks;
}

/**
 * Where an element lies on the screen; one in a dormant block stands where its block does. Such a
 * block lies screens away from the view, and so on the same side as its contents of every line
 * on the screen. Nothing wakes for this: an article still growing out of sight would.
 */
export function boxOf(element: Element): DOMRect {
  return (dormantBlockOf(element) ?? element).getBoundingClientRect();
}

/** Whether an element shows, or will once its block wakes: a fold or a closed details hides it. */
export function isShown(element: Element): boolean {
  const block = dormantBlockOf(element);
  if (!block) return element.checkVisibility();
  const isHidden = element.closest(".od-section-hidden, details:not([open]) > :not(summary)");
  return !isHidden && block.checkVisibility();
}

/** A copy of the article that is to show without the page's script shows all of its blocks. */
export function withoutDormancy(root: ParentNode): void {
  for (const block of root.querySelectorAll(`.${DORMANT}`)) block.classList.remove(DORMANT);
}
