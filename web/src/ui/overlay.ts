/** A region that covers the page, takes the focus, and gives it back when it closes. */
export class Overlay {
  readonly element: HTMLElement;
  #previousFocus: Element | null = null;

  constructor(element: HTMLElement) {
    this.element = element;
  }

  get isOpen(): boolean {
    return !this.element.hidden;
  }

  open(focus: HTMLElement): void {
    if (this.isOpen) return;
    this.#previousFocus = document.activeElement;
    this.element.hidden = false;
    focus.focus();
  }

  close(): void {
    if (!this.isOpen) return;
    this.element.hidden = true;
    if (this.#previousFocus instanceof HTMLElement) {
      this.#previousFocus.focus({ preventScroll: true });
    }
    this.#previousFocus = null;
  }

  /** For a press or click on the overlay itself rather than on what it holds. */
  onBackdrop(type: "click" | "mousedown", action: () => void): void {
    this.element.addEventListener(type, (event) => {
      if (event.target === this.element) action();
    });
  }
}
