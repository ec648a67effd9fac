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
