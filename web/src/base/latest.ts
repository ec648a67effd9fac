/** Tells the latest of several overlapping requests from those whose answers have gone stale. */
export class Latest {
  #token = 0;

  /** Starts a request. The result says whether it is still the latest. */
  begin(): () => boolean {
    const token = ++this.#token;
    return () => token === this.#token;
  }

  /** Makes every request so far stale. */
  cancel(): void {
    this.#token++;
  }
}
