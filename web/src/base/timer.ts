/** A delay of which only the latest counts: starting it again cancels the one before. */
export class Timer {
  #id: ReturnType<typeof setTimeout> | undefined;

  start(delayMs: number, action: () => void): void {
    this.cancel();
    this.#id = setTimeout(action, delayMs);
  }

  cancel(): void {
    clearTimeout(this.#id);
  }
}

export function delay(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Gives the page a turn each time a stretch of work has gone on for `sliceMs`. */
export class Turns {
  #sliceStart = performance.now();

  constructor(readonly sliceMs = 30) {}

  /** Whether the work is still wanted, which can change only during a turn. */
  async take(isCurrent: () => boolean): Promise<boolean> {
    if (performance.now() - this.#sliceStart < this.sliceMs) return true;
    await delay(0);
    this.#sliceStart = performance.now();
    return isCurrent();
  }
}
