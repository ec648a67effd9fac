/** Knows which elements lie in a horizontal band of the window, without listening to scrolling. */
export class Band {
  readonly inside = new Set<Element>();
  readonly #observer: IntersectionObserver;

  constructor(options: IntersectionObserverInit, onChange: () => void) {
    this.#observer = new IntersectionObserver((entries) => {
      for (const { target, isIntersecting } of entries) {
        if (isIntersecting) this.inside.add(target);
        else this.inside.delete(target);
      }
      onChange();
    }, options);
  }

  /** Forgets the elements watched so far. */
  watch(elements: Iterable<Element>): void {
    this.#observer.disconnect();
    this.inside.clear();
    for (const element of elements) this.#observer.observe(element);
  }
}
