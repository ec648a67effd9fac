/**
 * Each element given to an observer takes longer than the one before: 40,000 took 0.8 to 1.3 s,
 * four to six times as long as 20,000. Given to observers of 500 each, they took 27 ms.
 */
const WATCHED_BY_ONE = 500;

/** Knows which elements lie in a horizontal band of the window, without listening to scrolling. */
export class Band {
  readonly inside = new Set<Element>();
  readonly #options: IntersectionObserverInit;
  readonly #onChange: (changed: IntersectionObserverEntry[]) => void;
  #observers: IntersectionObserver[] = [];

  /** `onChange` is given the elements that came in or went out. */
  constructor(
    options: IntersectionObserverInit,
    onChange: (changed: IntersectionObserverEntry[]) => void,
  ) {
    this.#options = options;
    this.#onChange = onChange;
  }

  /** Forgets the elements watched so far. */
  watch(elements: Iterable<Element>): void {
    for (const observer of this.#observers) observer.disconnect();
    this.#observers = [];
    this.inside.clear();
    let observer: IntersectionObserver | undefined;
    let count = 0;
    for (const element of elements) {
      if (count++ % WATCHED_BY_ONE === 0) {
        observer = new IntersectionObserver((entries) => this.#note(entries), this.#options);
        this.#observers.push(observer);
      }
      observer?.observe(element);
    }
  }

  #note(entries: IntersectionObserverEntry[]): void {
    for (const { target, isIntersecting } of entries) {
      if (isIntersecting) this.inside.add(target);
      else this.inside.delete(target);
    }
    this.#onChange(entries);
  }
}
