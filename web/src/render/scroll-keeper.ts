import { imageSettled, nextFrame } from "../base/dom";
import { findAnchor, scrollToTop } from "./anchors";
import { type LinePlace, offsetOfPlace } from "./reading-place";

/** A place, where one is given, stands before the offset once its block is in. */
export type ScrollTarget = { offset: number; place?: LinePlace } | { anchor: string };

/**
 * Brings a pane to a position and holds it there while the document still changes height, as
 * diagrams, images and fonts come in. It lets go when they are in or when the reader scrolls.
 */
export class ScrollKeeper {
  readonly #container: HTMLElement;
  readonly #resizes = new ResizeObserver(() => this.#apply());
  #target: ScrollTarget | null = null;
  /** The path of the document that the target lies in, which stays when the target goes. */
  #document: string | null = null;
  #article: HTMLElement | null = null;
  /** The offset that our last attempt led to. */
  #applied: number | null = null;

  constructor(container: HTMLElement) {
    this.#container = container;
    container.addEventListener("scroll", () => this.#yieldToReader(), { passive: true });
    // Keys and the wheel scroll smoothly, and their first steps look like our own offset.
    for (const type of ["keydown", "wheel", "mousedown", "touchstart"]) {
      container.addEventListener(type, () => this.#article && this.aim(null), { passive: true });
    }
  }

  get target(): ScrollTarget | null {
    return this.#target;
  }

  get document(): string | null {
    return this.#document;
  }

  /** Where the pane is, or is on its way to. */
  get position(): ScrollTarget {
    return this.#target ?? { offset: this.#container.scrollTop };
  }

  /** Sets the target for an article that is yet to be shown; `null` lets go. */
  aim(target: ScrollTarget | null, document = this.#document): void {
    this.#resizes.disconnect();
    this.#target = target;
    this.#document = document;
    this.#article = null;
    this.#applied = null;
  }

  /** The observer's first report comes with the next frame, after layout and before painting. */
  hold(article: HTMLElement): void {
    this.#article = article;
    this.#resizes.observe(article);
  }

  async releaseWhenSettled(article: HTMLElement): Promise<void> {
    // Fonts only begin to load once a layout has asked for them.
    await nextFrame();
    await Promise.all(Array.from(article.querySelectorAll("img"), imageSettled));
    await nextFrame();
    await document.fonts.ready;
    await nextFrame();
    if (this.#article !== article) return;
    this.#apply();
    this.aim(null);
  }

  #apply(): void {
    this.#yieldToReader();
    const target = this.#target;
    if (!target) return;
    const element = "anchor" in target && findAnchor(this.#container, target.anchor);
    if (element) scrollToTop(element);
    else if (!("offset" in target)) this.#container.scrollTop = 0;
    else {
      const offset =
        (target.place && offsetOfPlace(this.#container, target.place)) ?? target.offset;
      this.#container.scrollTop = offset;
      // Where the pane is on its way to, as the position says, is where the place lies now.
      this.#target = { ...target, offset };
    }
    this.#applied = this.#container.scrollTop;
  }

  #yieldToReader(): void {
    if (this.#applied === null) return;
    const { scrollTop, scrollHeight, clientHeight } = this.#container;
    // A document that shrinks drags the offset along, which is not the reader's doing.
    const expected = Math.min(this.#applied, scrollHeight - clientHeight);
    if (Math.abs(scrollTop - expected) > 1) this.aim(null);
  }
}
