// The article's top-level blocks go into containers of a few hundred lines each, which WebKit lays
// out only while they are near the screen (`content-visibility: auto`, in the stylesheet). Laid out
// flat, every element of a long document was styled, laid out and kept in layout, seen or not:
// 10 MB of highlighted code took 700 MB or more in a bare web view, and 350 MB in such blocks.

import { el } from "../base/dom";

export const BLOCK = "od-block";
const OPEN_BLOCK = "od-block-open";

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
    this.#block = el("div", { class: BLOCK });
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
